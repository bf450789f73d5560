#include "sound/SpeechEngine.h"

#include "sound/JTalkSpeech.h"

namespace {
SpeechEngineFactory &factory()
{
    static SpeechEngineFactory f;
    return f;
}
} // namespace

void setSpeechEngineFactory(SpeechEngineFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<SpeechEngine> createSpeechEngine()
{
    if (factory())
        return factory()();
    return JTalkSpeech::create();
}
