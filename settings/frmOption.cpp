#include "settings/frmOption.h"

#include "platform/Clock.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

frmOption::frmOption(QWidget *parent)
    : QDialog(parent), m_options(Options::defaults(appClock().today()))
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("設定"));
    // Until the option pages are built the dialog says so and can be closed.
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("設定画面は準備中です。\n現在はすべて初期設定で動作しています。"), this);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(320, 140);
}

void frmOption::SetProp(FarePanel *)
{
    // The dialog's pages and their application to the panel come with the
    // options dialog itself.
}
