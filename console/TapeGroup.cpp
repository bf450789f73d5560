#include "console/TapeGroup.h"

#include "console/ConsoleLayout.h"

#include <QGroupBox>
#include <QPushButton>

void connectTapeButtons(QGroupBox *group, QWidget *owner, std::function<SoundOptionInfo()> sound,
                        std::function<void(int)> step)
{
    using namespace ConsoleLayout;
    auto button = [group](std::u16string_view name) { return group->findChild<QPushButton *>(objectName(name)); };
    QObject::connect(button(kTapeNext), &QPushButton::clicked, group, [sound, step] {
        if (TapeNextClick(sound()))
            step(1);
    });
    QObject::connect(button(kTapeBack), &QPushButton::clicked, group, [sound, step] {
        if (TapeBackClick(sound()))
            step(0);
    });
    QObject::connect(button(kTapeStop), &QPushButton::clicked, group, [] { StopSpeech(); });
    QObject::connect(button(kTapeSet), &QPushButton::clicked, group, [owner] { ShowSpeechSettings(owner); });
}
