#pragma once

#include <QObject>

#include <functional>

class QAction;
class QToolBar;
class QVBoxLayout;
class TFormVendaMan;

// The Comissões tab of the sale editor: commissions added for the intermediary, the salesperson
// or anyone, deleted, and their invoice opened.
class TVendaManComissoes : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* FuncaoIntermediario = "32c878b4-291d-4b4a-9854-47212d172761";
    static constexpr const char* FuncaoVendedor = "f453b283-750d-4c5d-a493-a6bf8064090e";

    explicit TVendaManComissoes(TFormVendaMan& Form);

    void CriarBarra(QVBoxLayout* Aba);
    // The grid's styles, footer and preview once its dataset is bound.
    void ConfigurarGrade();

    void AdicionarIntermediario();
    void AdicionarVendedor();
    void AdicionarPessoa();
    void NovaComissao(const QString& FuncaoID, const QString& PessoaID, const QString& PessoaNome);
    void ExcluirComissoes();
    void AbrirFatura();

    QToolBar* BarraComissoes() const { return FBarra; }
    QAction* ButtonAdicionarComissao() const { return FAdicionar; }
    QAction* ActionAdicionarComissaoIntermediario() const { return FIntermediario; }
    QAction* ActionAdicionarComissaoVendedor() const { return FVendedor; }
    QAction* ActionAdicionarComissaoPessoa() const { return FPessoa; }
    QAction* ActionExcluirComissao() const { return FExcluir; }
    QAction* ActionAbrirFatura() const { return FAbrirFatura; }

private:
    bool executar(const std::function<void()>& Acao);

    TFormVendaMan& FForm;
    QToolBar* FBarra = nullptr;
    QAction* FAdicionar = nullptr;
    QAction* FIntermediario = nullptr;
    QAction* FVendedor = nullptr;
    QAction* FPessoa = nullptr;
    QAction* FExcluir = nullptr;
    QAction* FAbrirFatura = nullptr;
    bool FConfigurada = false;
};
