#pragma once
// The resource library's name of the running system.
#include <QString>

// For example "Debian GNU/Linux 12 (bookworm)".
QString GetOsInfo();
