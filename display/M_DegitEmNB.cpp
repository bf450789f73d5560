#include "display/M_DegitEmNB.h"

M_DegitEmNB::M_DegitEmNB(QWidget *parent)
    : DegitControl(parent)
{
}

QString M_DegitEmNB::litText() const
{
    return degitDisplayText(m_value, rules());
}

DegitControl::Drawing M_DegitEmNB::render()
{
    followStyleFace();
    return [look = look(), keta = m_keta, text = drawnText(), scale = m_scale](QImage &image, QSize client) {
        image = degitCellImage(client, look, keta, text, scale);
    };
}

void M_DegitEmNB::resizeEvent(QResizeEvent *event)
{
    DegitControl::resizeEvent(event);
    drawDegit();
}
