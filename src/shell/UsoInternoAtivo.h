#pragma once

// Internal-use mode: a development build (version "1.0.0.x") or the global setting "UsoInterno"
// on (when it is registered); e-mail and usage events then stay inside the maker.
bool UsoInternoAtivo();
