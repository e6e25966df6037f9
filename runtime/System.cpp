#include "runtime/System.h"

namespace gild::System {

void arraycopyBytes(Ref<ByteArray> source, std::int32_t from, Ref<ByteArray> target, std::int32_t to, std::int32_t n) {
    // Element by element, ascending, even within one array: that is the behaviour callers see.
    for (std::int32_t i = 0; i < n; ++i) target->data[to + i] = source->data[from + i];
}

void arraycopyInts(Ref<IntArray> source, std::int32_t from, Ref<IntArray> target, std::int32_t to, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) target->data[to + i] = source->data[from + i];
}

StringRef getProperty(StringRef) { return nullptr; }

// Made at start-up, unlike every other static, which starts empty.
Static<Ref<PrintStream>> out;
Static<Ref<PrintStream>> err;
Static<StringRef> httpHead;
Static<StringRef> httpGet;
Static<StringRef> httpPost;

namespace {
const bool made = [] {
    out = new PrintStream(new ConsoleOutputStream(0));
    err = new PrintStream(new ConsoleOutputStream(1));
    httpHead = String::fromLiteral(u"HEAD");
    httpGet = String::fromLiteral(u"GET");
    httpPost = String::fromLiteral(u"POST");
    return true;
}();
}  // namespace

}  // namespace gild::System
