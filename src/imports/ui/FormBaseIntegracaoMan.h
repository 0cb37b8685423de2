#pragma once

#include "forms/ui/FormBaseEditDx.h"
#include "imports/IntegracaoZinvo.h"

#include <QHash>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TDisplayEmptyLookupComboBox;
class TFrameSelecaoCliente;

// "Integração": one integration configuration. Everything that differs between integrations
// (the person's role, the help link, the extra fields) comes from the descriptor applied by
// TIntegracaoMan::ConfigurarForm before the editor shows; the extra fields are kept as one JSON
// object of strings in DADOS_ADICIONAIS, rebuilt from the editors on every save.
class TFormBaseIntegracaoMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormBaseIntegracaoMan(QWidget* parent = nullptr);
    ~TFormBaseIntegracaoMan() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;

    void ConfigurarCampoPessoa(TTipoIntegracao Tipo);
    void ConfigurarLinkAjuda(const QString& URIAjuda);
    // A field whose name is already taken raises EValidationError naming it.
    void AdicionarCampoAdicional(const TCampoAdicional& Campo);

    // A caption above its editor, as one cell of a row (the token editor lays out the same way).
    static QWidget* CelulaLegendaAcima(QWidget* Pai, const QString& Legenda, QWidget* Editor);

    // The editor of an extra field by its name, or null.
    QWidget* EditorCampo(const QString& Nome) const;
    QStringList NomesCampos() const { return FOrdemCampos; }
    // The group boxes the extra fields made, in order.
    QList<QGroupBox*> GruposCampos() const { return FGrupos; }
    // The descriptor's extra fields were applied: only then does a save rebuild DADOS_ADICIONAIS.
    bool Configurado() const { return FConfigurado; }
    void SetConfigurado(bool Value) { FConfigurado = Value; }
    bool CampoPessoaObrigatorio() const { return FCampoPessoaObrigatorio; }
    bool PessoaVisivel() const;
    // The integration's own help article: the document id, without the editors' suffix.
    QString AjudaURI() const override;
    bool EmpresaVisivel() const;

    QLineEdit* EditDescricao = nullptr;
    TDisplayEmptyLookupComboBox* ComboEmpresa = nullptr;
    QCheckBox* CheckBoxAtiva = nullptr;
    QLabel* LabelPessoa = nullptr;
    TFrameSelecaoCliente* FramePessoa = nullptr;
    QLabel* LabelAjuda = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void ValidarEntradas() override;
    void BeforePost() override;

private:
    struct TItemCampo
    {
        QWidget* Editor = nullptr;
        QString Legenda;
    };
    void carregarCamposAdicionais();
    void gravarCamposAdicionais();
    void validarCamposAdicionais();
    static QString textoEditor(const QWidget* Editor);

    QHash<QString, TItemCampo> FCamposAdicionais;
    QStringList FOrdemCampos;
    QList<QGroupBox*> FGrupos;
    QWidget* FLinhaEmpresa = nullptr;
    int FEmpresasDisponiveis = 0;
    bool FCampoPessoaObrigatorio = true;
    bool FPessoaOculta = false;
    bool FPessoaConfigurada = false;
    bool FConfigurado = false;
};

// Applies a descriptor to the configuration editor.
class TIntegracaoMan
{
public:
    TIntegracaoMan() = delete;

    // Person role, help link, then each extra field in order; nothing without a descriptor.
    static void ConfigurarForm(TFormBaseIntegracaoMan& Form, const TIntegracaoZinvo* Integracao);
};
