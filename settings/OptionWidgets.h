#pragma once
// Small widgets of the options dialog: buttons and option buttons whose
// captions wrap, and a check box whose caption holds gaps with lists over them.
#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRadioButton>

class QComboBox;

// A push button that wraps its caption over several lines.
class WrapButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
protected:
    void paintEvent(QPaintEvent *event) override;
};

// An option button or check box whose caption wraps at the width the layout
// gives it; a click anywhere on it counts.
template <class Base>
class Wrapping : public Base {
public:
    using Base::Base;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return this->rect().contains(pos); }
private:
    int textLeft() const;
};
using WrapRadio = Wrapping<QRadioButton>;
using WrapCheckBox = Wrapping<QCheckBox>;

// A label of three lines with a list over the middle one: the first line at
// the top, the middle one centred, the last at the bottom.
class ListLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // Sizes the label around the list and puts the list over the middle line.
    void setList(QComboBox *list, int listWidth);
protected:
    void paintEvent(QPaintEvent *event) override;
};

// A check box whose caption has runs of blanks; the lists sit over them, in order.
class GapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    GapCheckBox(const QString &text, QWidget *parent);
    void setGapLists(const QList<QComboBox *> &lists);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
protected:
    void resizeEvent(QResizeEvent *event) override;
private:
    void placeLists();
    QList<QComboBox *> m_lists;
};

// The blank runs (two or more blanks, plain or ideographic) of a caption, as
// (first index, length) pairs.
QList<std::pair<int, int>> captionGaps(const QString &text);
