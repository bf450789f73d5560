#pragma once
// The builders the options dialog's pages share: named controls in the
// dialog's sizes, rows and columns of them.
#include <QString>
#include <QStringList>

#include <initializer_list>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class QVBoxLayout;
class QWidget;

namespace optionPage {

QString indexed(const char *base, int i);

template <class W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, bool wrap = false);
QPushButton *button(QWidget *parent, const QString &name, const QString &text);
// The "..." button beside a path box.
QPushButton *browseButton(QWidget *parent, const QString &name);
QLineEdit *pathBox(QWidget *parent, const QString &name);
QHBoxLayout *row(std::initializer_list<QWidget *> widgets, int stretchAt = -1);
QVBoxLayout *column(QWidget *parent = nullptr);
QComboBox *list(QWidget *parent, const QString &name, const QStringList &items);

} // namespace optionPage
