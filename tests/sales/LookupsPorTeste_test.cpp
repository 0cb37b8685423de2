#include "LookupsPorTeste.h"

namespace {

// Installed in this program only: other programs sharing the helpers register their lookups once.
// GoogleTest owns the listener.
const bool LookupsPorTesteInstalado = (testing::UnitTest::GetInstance()->listeners().Append(new TLookupsPorTeste), true);

} // namespace
