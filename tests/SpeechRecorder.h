#pragma once
// Test double of the speech engine: records what it was told, in one log,
// and answers status with a value the test sets.
#include "platform/SpeechEngine.h"

#include <QStringList>

#include <memory>
#include <vector>

struct SpeechLog {
    QStringList calls;        // "speak <text>", "stop", "settings <title>"
    int status = SpeechEngine::Idle; // what status() answers after a speak
    std::vector<SpeechText> lines;   // what each speakLine was given
    QWidget *settingsOwner = nullptr;
    SpeechEngine *engine = nullptr; // the newest recorder, to send its signals
};

class SpeechRecorder : public SpeechEngine {
public:
    explicit SpeechRecorder(std::shared_ptr<SpeechLog> log) : m_log(std::move(log)) { m_log->engine = this; }
    ~SpeechRecorder() override
    {
        if (m_log->engine == this)
            m_log->engine = nullptr;
    }
    void speak(const QString &text) override { m_log->calls << QStringLiteral("speak ") + text; }
    void speakLine(const SpeechText &line) override
    {
        m_log->lines.push_back(line);
        speak(line.spoken());
    }
    void stop() override { m_log->calls << QStringLiteral("stop"); }
    int status() const override { return m_log->status; }
    void settingsDialog(QWidget *owner, const QString &title) override
    {
        m_log->settingsOwner = owner;
        m_log->calls << QStringLiteral("settings ") + title;
    }

private:
    std::shared_ptr<SpeechLog> m_log;
};

// Makes recorders that write into one log; `available` false makes it fail
// like a missing engine.
class SpeechRecorderMaker : public SpeechEngineMaker {
public:
    explicit SpeechRecorderMaker(bool available = true) : log(std::make_shared<SpeechLog>()), m_available(available) {}
    std::unique_ptr<SpeechEngine> make() override
    {
        if (!m_available)
            return nullptr;
        return std::make_unique<SpeechRecorder>(log);
    }
    std::shared_ptr<SpeechLog> log;

private:
    bool m_available;
};
