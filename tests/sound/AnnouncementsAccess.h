#pragma once
// What the tests reach inside the announcements (see platform/TestingAccess.h).
#include "platform/TestingAccess.h"
#include "sound/mdlM_Tape.h"

template <>
struct testing::Access<Announcements> {
    // The number of lines of the file last loaded.
    static int lineCount(const Announcements &a) { return a.m_lineCount; }
    // A line's text; empty outside 1..lineCount.
    static QString lineText(const Announcements &a, int n)
    {
        const AnnouncementLine *l = a.line(n);
        return l ? l->text : QString();
    }
};
using AnnouncementsAccess = testing::Access<Announcements>;
