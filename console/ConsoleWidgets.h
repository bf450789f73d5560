#pragma once
// The console's own small widget classes. Its stepping buttons wrap their
// captions like the options dialog's buttons (settings/OptionWidgets.h).
#include <QFrame>
#include <QLabel>

// An entry page: a black frame whose own surface reacts to a double-click.
class EntryPage : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

signals:
    // A left double-click on the page itself, not on one of its controls.
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

// Where to put the baseline origin of a text whose ink (the tight bounding
// rectangle, relative to its origin) is to sit centred in `place`. A line box
// taller than the place would put a hyphen at the top, like an overline.
QPoint inkCentredOrigin(const QRect &place, const QRect &ink);

// A label drawing its text with the ink centred, for the keypad's "-".
class InkCentredLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override;
};
