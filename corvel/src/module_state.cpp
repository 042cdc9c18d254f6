#include "module_state.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <vector>

#include "corvel/corvel.h"

extern "C" {
CORVEL_API int m_bConnectFlag = 0;
CORVEL_API int m_bGetOverResultWait = 0;
}

namespace corvel::detail {

LinkState g_link;
std::string g_strVersionData;
std::string g_strReaderIdData;

PortHandle& m_hComm() {
    static PortHandle handle;
    return handle;
}

namespace {

CorvelMessageHook& hook() {
    static CorvelMessageHook h;
    return h;
}

// Message texts live in a buffer of 256 characters with its terminator.
constexpr size_t kMessageMax = 255;

}  // namespace

void ShowMessage(const std::string& text, unsigned style) {
    if (hook()) {
        hook()(text, style);
    } else {
        std::cerr << text << std::endl;
    }
}

std::string FormatMessageText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (needed > 0) {
        std::vector<char> buf(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(needed));
    }
    va_end(args);
    if (text.size() > kMessageMax) {
        size_t cut = kMessageMax;
        // Step back over UTF-8 continuation bytes so no character is split.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    return text;
}

}  // namespace corvel::detail

int CorvelGetReplyState() {
    return corvel::detail::g_link.reply_state;
}

CorvelMessageHook CorvelSetMessageHook(CorvelMessageHook new_hook) {
    CorvelMessageHook old = std::move(corvel::detail::hook());
    corvel::detail::hook() = std::move(new_hook);
    return old;
}
