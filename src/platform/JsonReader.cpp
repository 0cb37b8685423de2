/*
 * Checks nesting with a flat scan before handing text to the parser, so text that is too deep
 * never becomes a tree.
 */
#include "platform/JsonReader.h"

bool TJsonReader::withinDepth(QByteArrayView text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string and brackets inside
            // strings stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > maxDepth)
                return false;
            break;
        case ']':
        case '}': --depth; break;
        default: break;
        }
    }
    return true;
}

nlohmann::ordered_json TJsonReader::parse(QByteArrayView text, int maxDepth)
{
    if (!withinDepth(text, maxDepth))
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    // The final false turns exceptions off: malformed text yields a discarded value.
    return nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
}
