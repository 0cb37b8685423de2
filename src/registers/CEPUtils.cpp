/*
 * Judges a postal code by digit count alone: "12345-678" passes.
 */
#include "registers/CEPUtils.h"

#include "data/StringUtils.h"

bool TCEPUtils::Valido(const QString& CEP) { return TStringUtils::SomenteNumeros(CEP).size() == 8; }
