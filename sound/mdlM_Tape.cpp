#include "sound/mdlM_Tape.h"

bool InitSpeech()
{
    return false;
}

void LoadTapeData(const QString &, const QString &)
{
}

void ReleaseSpeech()
{
}
