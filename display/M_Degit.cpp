#include "display/M_Degit.h"

M_Degit::M_Degit(QWidget *parent)
    : DegitControl(parent)
{
}

void M_Degit::setKeta(int16_t keta)
{
    m_keta = keta;
    if (m_keta <= 0 || m_keta >= 16)
        m_keta = 4;
    sizeToKeta();
    drawDegit();
}

void M_Degit::setDegitSize(int16_t size)
{
    m_degitSize = size;
    if (m_degitSize != 1 && m_degitSize != 2 && m_degitSize != 3)
        m_degitSize = 0;
    sizeToKeta();
    drawDegit();
}

void M_Degit::sizeToKeta()
{
    const DegitSizeClass sc = degitSizeClass(m_degitSize);
    resize(qRound(sc.widthPerPosition * m_keta * m_scale), qRound(sc.height * m_scale));
}

QString M_Degit::litText() const
{
    return degitCompactText(m_value, rules());
}

DegitControl::Drawing M_Degit::render()
{
    followStyleFace();
    return [look = look(), size = m_degitSize, bold = m_bold, keta = m_keta, text = drawnText(),
            scale = m_scale](QImage &image, QSize client) {
        drawCompactDegit(image, client, look, size, bold, keta, text, scale);
    };
}
