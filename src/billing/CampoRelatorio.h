#pragma once

#include "platform/FieldType.h"

class TField;
class TQueryDataSet;

// A field of a report's dataset: its name, type and size, its caption (none for a key the list
// hides) and whether the list shows it.
TField* CampoRelatorio(TQueryDataSet* DataSet, const char* Nome, TFieldType Tipo, int Tamanho, const char* Rotulo,
                       bool Visivel = true, TFieldKind Tipocampo = TFieldKind::fkData);
