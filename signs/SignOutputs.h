#pragma once
// The sign outputs of a run: each takes its picture from its source, at most
// at its rate, and hands it to its own sending thread. Made only when a sign
// is set; without one the board does no work for signs at all.
#include "model/Sign.h"
#include "platform/TestingAccess.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class SignSender;

// What a source shows now, as its owner draws it.
class SignPicture {
public:
    virtual ~SignPicture() = default;
    virtual QImage signPicture() = 0;
};

// The pictures an output can take, by sign::Source; a source not given
// (null) leaves its outputs dark.
struct SignPictures {
    SignPicture *stopName = nullptr; // the stop-name dots, one pixel per dot
    SignPicture *board = nullptr;    // the whole board as shown
    SignPicture *of(sign::Source source) const;
};

class SignOutput : public QObject {
    Q_OBJECT
public:
    SignOutput(const sign::Output &output, const sign::Address &address, SignPicture *picture,
               QObject *parent = nullptr);
    ~SignOutput() override;

    const sign::Output &output() const { return m_output; }
    const SignSender &sender() const { return *m_sender; }

signals:
    void problem(const QString &message);

public slots:
    // The source drew something new: sent now, or when the rate allows.
    void pictureChanged();

private:
    template <class> friend struct testing::Access; // tests only
    void sendNow();
    void tick();

    sign::Output m_output;
    SignPicture *m_picture;
    std::unique_ptr<SignSender> m_sender;
    QElapsedTimer m_sinceSent;
    QTimer m_due;    // the next send the rate allows
    QTimer m_ticker; // polls a source without a change signal, and keeps a sign awake
    QImage m_last;
    bool m_polled;
};

class SignOutputs : public QObject {
    Q_OBJECT
public:
    // One output per entry whose address reads; one that does not is told on
    // problem() (queued, so that a receiver connected after this sees it).
    SignOutputs(const QList<sign::Output> &outputs, const SignPictures &pictures, QObject *parent = nullptr);
    ~SignOutputs() override;

    const std::vector<std::unique_ptr<SignOutput>> &outputs() const { return m_outputs; }

signals:
    void problem(const QString &message);

public slots:
    // The stop-name display drew: connected to its dots' signal.
    void stopNameChanged();

private:
    std::vector<std::unique_ptr<SignOutput>> m_outputs;
};
