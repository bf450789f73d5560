/*
 * Creates the labels, buttons, text boxes, lists and layouts that option pages are put together
 * from. The widgets get their object names through named() and belong to the parent passed in,
 * which deletes them with itself. A layout made without a parent has to be added to another layout
 * or set on a widget by the caller.
 */
#include "settings/OptionPageParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace optionPage {

QString indexed(const char *base, int i)
{
    // For example, base "Text" with i = 3 gives "Text(3)".
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(i);
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, bool wrap)
{
    auto *l = named(new QLabel(text, parent), name);
    // Without this, QLabel guesses the format and would render text that looks like HTML as
    // markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false); // Enter in a text box closes nothing
    return b;
}

// The "..." button beside a path box.
QPushButton *browseButton(QWidget *parent, const QString &name)
{
    QPushButton *b = button(parent, name, QStringLiteral("..."));
    b->setFixedSize(26, 22);
    return b;
}

QLineEdit *pathBox(QWidget *parent, const QString &name)
{
    // Created empty and connected to its tip before the caller can set a path, so the first path
    // gets a tip too.
    auto *t = named(new QLineEdit(parent), name);
    t->setMinimumWidth(60);
    // A long path does not fit the box; its tip shows all of it.
    QObject::connect(t, &QLineEdit::textChanged, t, &QLineEdit::setToolTip);
    return t;
}

QHBoxLayout *row(std::initializer_list<QWidget *> widgets, int stretchAt)
{
    auto *h = new QHBoxLayout;
    h->setSpacing(4);
    // Counts from 0; the widget at stretchAt takes the spare width. The default of -1 matches
    // none, which leaves all factors at 0.
    int i = 0;
    for (QWidget *w : widgets)
        h->addWidget(w, i++ == stretchAt ? 1 : 0);
    return h;
}

QVBoxLayout *column(QWidget *parent)
{
    auto *v = parent ? new QVBoxLayout(parent) : new QVBoxLayout;
    v->setSpacing(4);
    if (parent)
        v->setContentsMargins(8, 6, 8, 6);
    return v;
}

QComboBox *list(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *c = named(new QComboBox(parent), name);
    c->addItems(items);
    // Limits only the opened list's height; further items are reached by scrolling.
    c->setMaxVisibleItems(15);
    return c;
}

} // namespace optionPage
