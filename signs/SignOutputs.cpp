#include "signs/SignOutputs.h"

#include "signs/SignSender.h"

namespace {

// A sign that hears nothing for a while goes back to its own program
// (WLED after 2.5 s): an unchanged picture is sent again this often.
constexpr int kKeepAwakeMs = 1000;

} // namespace

SignPicture *SignPictures::of(sign::Source source) const
{
    switch (source) {
    case sign::Source::StopName:
        return stopName;
    case sign::Source::Board:
        return board;
    }
    return nullptr;
}

SignOutput::SignOutput(const sign::Output &output, const sign::Address &address, SignPicture *picture,
                       QObject *parent)
    : QObject(parent), m_output(sign::bounded(output)), m_picture(picture),
      m_sender(std::make_unique<SignSender>(address, m_output)), m_polled(output.source != sign::Source::StopName)
{
    connect(m_sender.get(), &SignSender::problem, this, &SignOutput::problem, Qt::QueuedConnection);
    m_due.setSingleShot(true);
    m_due.setTimerType(Qt::PreciseTimer);
    connect(&m_due, &QTimer::timeout, this, &SignOutput::sendNow);
    connect(&m_ticker, &QTimer::timeout, this, &SignOutput::tick);
    m_ticker.start(m_polled ? std::max(1, 1000 / m_output.fps) : kKeepAwakeMs);
    // The first picture as soon as the event loop runs.
    QTimer::singleShot(0, this, &SignOutput::pictureChanged);
}

SignOutput::~SignOutput() = default;

void SignOutput::pictureChanged()
{
    if (m_due.isActive())
        return;
    const qint64 period = 1000 / m_output.fps;
    const qint64 since = m_sinceSent.isValid() ? m_sinceSent.elapsed() : period;
    if (since >= period)
        sendNow();
    else
        m_due.start(int(period - since));
}

void SignOutput::sendNow()
{
    if (!m_picture)
        return;
    m_last = m_picture->signPicture();
    m_sender->submit(m_last);
    m_sinceSent.start();
}

void SignOutput::tick()
{
    if (!m_picture)
        return;
    const bool awake = m_sinceSent.isValid() && m_sinceSent.elapsed() < kKeepAwakeMs - 50;
    if (!m_polled) {
        if (!awake)
            sendNow();
        return;
    }
    const QImage now = m_picture->signPicture();
    if (awake && now == m_last)
        return;
    m_last = now;
    m_sender->submit(m_last);
    m_sinceSent.start();
}

SignOutputs::SignOutputs(const QList<sign::Output> &outputs, const SignPictures &pictures, QObject *parent)
    : QObject(parent)
{
    for (const sign::Output &o : outputs) {
        QString why;
        const std::optional<sign::Address> address = sign::parseAddress(o.address, &why);
        if (!address) {
            const QString message = QStringLiteral("fareboard: sign %1: %2").arg(o.address, why);
            QMetaObject::invokeMethod(this, [this, message] { emit problem(message); }, Qt::QueuedConnection);
            continue;
        }
        auto out = std::make_unique<SignOutput>(o, *address, pictures.of(o.source));
        connect(out.get(), &SignOutput::problem, this, &SignOutputs::problem);
        m_outputs.push_back(std::move(out));
    }
}

SignOutputs::~SignOutputs() = default;

void SignOutputs::stopNameChanged()
{
    for (const auto &o : m_outputs)
        if (o->output().source == sign::Source::StopName)
            o->pictureChanged();
}
