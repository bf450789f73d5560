#pragma once
// What the tests set inside a sign's sender (see platform/TestingAccess.h):
// a look-up of the host of their own instead of the system's.
#include "platform/TestingAccess.h"
#include "signs/SignSender.h"

#include <memory>

template <>
struct testing::Access<SignSender> {
    using Resolved = SignSender::Resolved;
    using Resolver = SignSender::Resolver;
    static std::unique_ptr<SignSender> make(const sign::Address &a, const sign::Output &o, Resolver resolver)
    {
        return std::unique_ptr<SignSender>(new SignSender(a, o, std::move(resolver)));
    }
    static Resolved resolve(const QString &host, quint16 port) { return SignSender::resolveByName(host, port); }
};
using SignAccess = testing::Access<SignSender>;
