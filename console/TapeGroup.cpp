#include "console/TapeGroup.h"

#include <QGroupBox>
#include <QPushButton>

void connectTapeButtons(QGroupBox *group, QWidget *owner, std::function<SoundOptionInfo()> sound,
                        std::function<void(int)> step)
{
    auto button = [group](const char *name) { return group->findChild<QPushButton *>(QString::fromLatin1(name)); };
    QObject::connect(button("cmdTapeNext"), &QPushButton::clicked, group, [sound, step] {
        if (TapeNextClick(sound()))
            step(1);
    });
    QObject::connect(button("cmdTapeBack"), &QPushButton::clicked, group, [sound, step] {
        if (TapeBackClick(sound()))
            step(0);
    });
    QObject::connect(button("cmdTapeStop"), &QPushButton::clicked, group, [] { StopSpeech(); });
    QObject::connect(button("cmdTapeSet"), &QPushButton::clicked, group, [owner] { ShowSpeechSettings(owner); });
}
