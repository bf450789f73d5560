// The ticket plugin on the options dialog's ticket preview page.
#include "settings/frmOption.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

void frmOption::SetPlgin(const QString &path)
{
    Q_UNUSED(path);
}

void frmOption::Command1_Click()
{
}

void frmOption::Command11_Click()
{
    m_txtSeiriPlgDir->clear();
    m_list1->clear();
    m_txtPlginComment->clear();
}
