#include "sound/SpeechSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QDoubleSpinBox *spinBox(QWidget *parent, const QString &name, double min, double max, double step,
                        int decimals, double value)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setDecimals(decimals);
    s->setValue(std::clamp(value, min, max));
    return s;
}

} // namespace

SpeechSettingsDialog::SpeechSettingsDialog(QWidget *owner, const QString &title, const QStringList &voices,
                                           const jtalk::VoiceSettings &current)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("SpeechSettingsDialog"));
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(320);

    m_voice = new QComboBox(this);
    m_voice->setObjectName(QStringLiteral("cboVoice"));
    for (const QString &v : voices)
        m_voice->addItem(QFileInfo(v).completeBaseName(), v);
    const int at = m_voice->findData(QFileInfo(current.voice).absoluteFilePath());
    m_voice->setCurrentIndex(current.voice.isEmpty() || at < 0 ? 0 : at);

    m_speed = spinBox(this, QStringLiteral("spnSpeed"), jtalk::kSpeedMin, jtalk::kSpeedMax, 0.05, 2, current.speed);
    m_volume = spinBox(this, QStringLiteral("spnVolume"), jtalk::kVolumeMin, jtalk::kVolumeMax, 1.0, 1,
                       current.volume);
    m_pitch = spinBox(this, QStringLiteral("spnPitch"), jtalk::kPitchMin, jtalk::kPitchMax, 0.5, 1, current.pitch);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("声："), m_voice);
    form->addRow(QStringLiteral("速さ："), m_speed);
    form->addRow(QStringLiteral("音量(dB)："), m_volume);
    form->addRow(QStringLiteral("高さ(半音)："), m_pitch);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *listen = buttons->addButton(QStringLiteral("試聴"), QDialogButtonBox::ActionRole);
    listen->setObjectName(QStringLiteral("cmdListen"));
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    ok->setDefault(true);
    connect(listen, &QPushButton::clicked, this, [this] { emit auditionRequested(settings()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(buttons);
}

jtalk::VoiceSettings SpeechSettingsDialog::settings() const
{
    jtalk::VoiceSettings s;
    s.voice = m_voice->currentData().toString();
    s.speed = m_speed->value();
    s.volume = m_volume->value();
    s.pitch = m_pitch->value();
    return s;
}
