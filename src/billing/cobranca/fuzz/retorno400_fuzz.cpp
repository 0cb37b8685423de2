#include "retornocnab.h"

// Any CNAB 400 return file: read, or refused with the reader's message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return LerRetornoCnab(data, size, QStringLiteral("CNAB400"), 77);
}
