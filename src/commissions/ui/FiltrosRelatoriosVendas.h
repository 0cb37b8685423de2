#pragma once

#include <QString>

#include <vector>

class QBoxLayout;
class QComboBox;
class TFormBaseConsultaGrid;
class QWidget;
class TCheckComboBox;
class TDataSet;
class TDisplayEmptyLookupComboBox;
class TField;
class TLayoutFluxo;
class TLookupComboBox;

// What the sales lists' filter areas and rows share.
namespace FiltrosRelatoriosVendas {

// A lookup that reads "[ Todos ]" while empty.
TDisplayEmptyLookupComboBox* ComboTodos(const char* Nome, int Largura);
TCheckComboBox* ComboMarcavel(const char* Nome, int Largura);
// The chosen key, trimmed; empty without a choice.
QString Valor(const TLookupComboBox* Combo);
// The filter group's widget with its rows of flowing filters, one TLayoutFluxo per row.
QWidget* Linhas(QWidget* Grupo, const char* Nome, std::vector<TLayoutFluxo*>& Linhas, int Quantidade);
// Opens the row's sale (its id in Venda) in the sales module's editor; after a change the
// dataset is read again.
void AbrirVenda(TDataSet* DataSet, TField* Venda);
// Opens the key in the editor of that entity module, the same way.
void AbrirNoModulo(const char* ModuloID, TDataSet* DataSet, TField* Chave);

// A fixed list of the fields' display labels, each item carrying its field (at least one).
void PreencherComboCampos(QComboBox* Combo, const std::vector<TField*>& Campos);
// The field of the current item (the combo must hold items).
TField* CampoSelecionado(const QComboBox* Combo);

// Mails the persons of the list's selected rows (name, address and person id fields).
void EnviarEmail(TFormBaseConsultaGrid* Lista, const QString& CampoNome, const QString& CampoEmail,
                 const QString& CampoPessoaID);

} // namespace FiltrosRelatoriosVendas
