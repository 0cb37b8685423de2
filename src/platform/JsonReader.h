#pragma once

#include <QByteArrayView>
#include <nlohmann/json.hpp>

// JSON from outside (server answers, tokens): refused when nested deeper than a sane depth, so
// that no later walk of the value (dump, copy, comparison) can exhaust the stack.
class TJsonReader
{
public:
    TJsonReader() = delete;

    static constexpr int MaxDepth = 64;

    // The value of text; a discarded value when it is malformed or nested deeper than maxDepth.
    static nlohmann::ordered_json parse(QByteArrayView text, int maxDepth = MaxDepth);
    // Whether no array or object of text (outside strings) lies deeper than maxDepth.
    static bool withinDepth(QByteArrayView text, int maxDepth = MaxDepth);
};
