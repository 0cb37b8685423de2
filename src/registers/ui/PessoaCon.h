#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "registers/TipoPessoa.h"

class QComboBox;
class QMenu;
class TCheckComboBox;
class TConfiguradorComboMarcador;
class TDmPessoaClient;
class TEnviadorDeEmail;

// The persons list: search text, "Tipo:" (natural, legal, system company, system user) and
// "Marcador:" filters; new natural or legal person, e-mail to the selected persons, tags,
// salesperson and type changes, a new task for a person; the import drops repeated and
// registered persons after asking.
class TFormPessoaCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    // The items of "Tipo:", in order.
    enum TItemTipo { itTodos, itFisica, itJuridica, itEmpresa, itUsuario };

    Q_INVOKABLE explicit TFormPessoaCon(QWidget* parent = nullptr);
    ~TFormPessoaCon() override;

    static QString TextoTodos() { return QStringLiteral("[ Todos ]"); }
    static QString PerguntaDuplicados() { return QStringLiteral("Existem %1 pessoas com CPF/CNPJ duplicados no arquivo.\r\n\r\nOs duplicados serão removidos. Importar as %2 pessoas restantes?"); }
    static QString PerguntaCadastrados() { return QStringLiteral("Existem %1 pessoas já cadastradas no sistema.\r\n\r\nEstes cadastros não serão importados. Importar as %2 pessoas restantes?"); }
    static QString PerguntaTrocarTipo() { return QStringLiteral("Todos os dados específicos do tipo atual serão excluídos. Confirma?"); }

    // "Tipo:" on the item of that kind of person; tpTodos leaves it as it is.
    void SelecionarTipo(TTipoPessoa Tipo);
    TDmPessoaClient* Pessoa() const;

    QComboBox* ComboTipo = nullptr;
    TCheckComboBox* ComboMarcador = nullptr;
    QMenu* MenuNovo = nullptr;
    QAction* ActionNovoPF = nullptr;
    QAction* ActionNovoPJ = nullptr;
    QAction* ActionEnviarEmail = nullptr;
    QAction* ActionAdicionarMarcador = nullptr;
    QAction* ActionAlterarVendedor = nullptr;
    QAction* ActionTrocarTipo = nullptr;
    QAction* ActionNovaTarefa = nullptr;
    TConfiguradorComboMarcador* ConfiguradorMarcador() const { return FMarcador; }
    TEnviadorDeEmail* EnviadorDeEmail() const { return FEnviadorEmail; }

    void NovoPF();
    void NovoPJ();
    void AdicionarMarcadores();
    void AlterarVendedor();
    // Asks, then switches the current person between natural and legal (saved at once) and
    // opens it in the editor.
    void TrocarTipo();
    void NovaTarefa();
    // "Converter para.." names the other type while exactly one row is selected.
    void AtualizarCaptionTrocarTipo();
    int QuantidadeSelecionados() const;

    void SetDataSet(TQueryDataSet* Value) override;
    void ActionListUpdate() override;
    void AdicionarCondicoes() override;
    bool LimitarRegistros() override;
    void AntesDeImportar() override;
    TFormSelecaoBase* CriarSelecao(const QMetaObject* LookupClass) override;
    void LimparFiltros() override;

protected:
    void FormShow() override;
    // A filter editor with its caption, for the filter row.
    void AdicionarFiltro(QWidget* Item);

private:
    void novo(TTipoPessoa Tipo);

    TConfiguradorComboMarcador* FMarcador = nullptr;
    TEnviadorDeEmail* FEnviadorEmail = nullptr;
    QWidget* FLinhaFiltros = nullptr;
};
