#pragma once
// The engine's settings dialog: the voice (the installed .htsvoice files),
// speed, volume and pitch, and "試聴" to hear them before keeping them.
#include "sound/JTalkSetup.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

class SpeechSettingsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kAuditionText = "毎度ご乗車ありがとうございます。次は、駅前です。";

    SpeechSettingsDialog(QWidget *owner, const QString &title, const QStringList &voices,
                         const jtalk::VoiceSettings &current);

    // What the controls show now.
    jtalk::VoiceSettings settings() const;

signals:
    // "試聴" with what the controls show.
    void auditionRequested(const jtalk::VoiceSettings &shown);

private:
    QComboBox *m_voice = nullptr;
    QDoubleSpinBox *m_speed = nullptr;
    QDoubleSpinBox *m_volume = nullptr;
    QDoubleSpinBox *m_pitch = nullptr;
};
