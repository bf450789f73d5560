#include "reslib/VersionBox.h"

#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "reslib/Choosers.h"
#include "reslib/Help.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int32_t Call_dlg110(Dialogs &dialogs, QWidget *owner, int32_t kind, const QByteArray &text)
{
    Q_UNUSED(kind);
    QString shown = cp932::decode(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    dialogs.textBox(owner, shown);
    return 1;
}

void QtDialogs::textBox(QWidget *owner, const QString &text)
{
    QDialog box(owner);
    box.setObjectName(QStringLiteral("dlg110"));
    box.setWindowTitle(QStringLiteral("バージョン情報"));
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                       | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *label = new QLabel(text, &box);
    label->setObjectName(QStringLiteral("lblText"));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QPushButton *help = buttons->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("cmdHelp"));
    help->setAutoDefault(false);
    QObject::connect(help, &QPushButton::clicked, &box, [&box] {
        QtMessageBoxes boxes;
        openManual(boxes, &box);
    });

    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(label);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    box.exec();
}
