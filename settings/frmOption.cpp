#include "settings/frmOption.h"

#include "platform/Clock.h"

frmOption::frmOption(QWidget *parent)
    : QDialog(parent), m_options(Options::defaults(appClock().today()))
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("設定"));
}

void frmOption::SetProp(FarePanel *)
{
    // The dialog's pages and their application to the panel come with the
    // options dialog itself.
}
