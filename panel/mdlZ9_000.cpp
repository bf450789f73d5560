#include "panel/mdlZ9_000.h"

#include "model/Board.h"
#include "display/M_DegitEmNB.h"
#include "panel/Form1.h"
#include "panel/PanelPicture.h"
#include "panel/PanelSettings.h"
#include "panel/SeirikenLabels.h"
#include "platform/MessageBox.h"
#include "model/ProgramOptions.h"

#include <QLabel>

namespace mdlZ9_000 {

namespace {
// A runtime error as the error box reports it.
struct RuntimeError {
    int code;
    QString description;
};
} // namespace

void PanelDegitInit(Form1 &panel)
{
    for (int n = 1; n <= kFareCells; ++n) {
        M_DegitEmNB *cell = panel.Degit(n);
        cell->setDegitStyle(1);
        cell->ResetDegit(false);
    }
}

void PanelDefaultSet(Form1 &panel, MessageBoxes &boxes, ProgramOptions &options)
{
    Options o = options.options();
    o.panel.labelsOn = 1;
    o.panel.labelColour = PanelOptionInfo{}.labelColour;
    options.setOptions(o);

    const QImage builtIn = PanelPicture::builtIn();
    panel.setPicture(builtIn);
    for (int i = 0; i < 3; ++i)
        panel.setImgRes(i, builtIn);

    // The backlight starts at "OFF" on every run.
    SetProp(panel, boxes, options.options(), 0);
}

QString seirikenErrorText(int code, const QString &description)
{
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    return QStringLiteral("エラーです！") + crlf2 + QStringLiteral("コード：") + QString::number(code) + crlf2
        + QStringLiteral("内容：") + description + crlf2 + QStringLiteral("モジュール：IniIO-SeirikenNumSet( )");
}

void SeirikenNumSet(const std::array<QLabel *, kFareCells> &labels, QWidget *owner, MessageBoxes &boxes,
                    int16_t labelMode, int16_t padZero)
{
    try {
        for (const LabelWrite &w : seirikenLabelWrites(labelMode, padZero)) {
            QLabel *l = w.label >= 1 && w.label <= kFareCells ? labels[size_t(w.label - 1)] : nullptr;
            if (!l)
                throw RuntimeError{340, QStringLiteral("コントロール配列の要素 '%1' は存在しません。").arg(w.label)};
            if (w.face)
                l->setFont(labelFont(*w.face));
            if (w.text)
                l->setText(*w.text);
        }
    } catch (const RuntimeError &e) {
        boxes.critical(owner, QStringLiteral("エラー！"), seirikenErrorText(e.code, e.description));
    }
}

void SeirikenNumSet(Form1 &panel, MessageBoxes &boxes, int16_t labelMode, int16_t padZero)
{
    std::array<QLabel *, kFareCells> labels{};
    for (int n = 1; n <= kFareCells; ++n)
        labels[size_t(n - 1)] = panel.lblSeiriNum(n);
    SeirikenNumSet(labels, &panel, boxes, labelMode, padZero);
}

} // namespace mdlZ9_000
