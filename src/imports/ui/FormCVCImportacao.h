#pragma once

#include "forms/ui/FormBase.h"

#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QPlainTextEdit;
class QPushButton;
class TClienteFTP;
class TCVCImportacao;
class TCVCImportacaoArquivoNF;
class TDmCVCArquivo;
class TDmExtratoCVC;
class TDmNotaFiscal;
class TFormProgressoDX;

// "Importação CVC": fetches the store's files from the network's FTP server and imports them in
// their fixed order (salespeople, intermediaries, movement types, statements with passengers and,
// when configured, service invoices); what a kind imported is moved into "Importados" there.
class TFormCVCImportacao : public TFormBase
{
    Q_OBJECT

public:
    // A company without CNPJ keeps the screen shut (EValidationError).
    Q_INVOKABLE explicit TFormCVCImportacao(QWidget* parent = nullptr);
    ~TFormCVCImportacao() override;

    QPlainTextEdit* MemoLog = nullptr;
    QAction* ActionImportar = nullptr;
    QAction* ActionLocalArquivos = nullptr;
    QPushButton* ButtonImportar = nullptr;
    QPushButton* ButtonArquivos = nullptr;

    void ActionImportarExecute();
    void ActionLocalArquivosExecute();
    // Asked at most once per statement run.
    bool ConfirmarImportacaoRetroativa(const QString& Mensagem);

    // The local download folder, ending in "/".
    const QString& PastaDestino() const { return FPastaDestino; }
    const QStringList& Log() const { return FLog; }
    // A line of the log, shown at once.
    void AdicionarLog(const QString& Texto);
    TDmExtratoCVC& Extrato() const { return *FExtrato; }
    TClienteFTP& ClienteFTP() const { return *FIdFTP; }
    // The current company's CNPJ; by default its person's in the company lookup (pictures set it).
    static inline std::function<QString()> CNPJEmpresa;
    // The questions, asked through this in tests.
    std::function<bool(const QString& Pergunta)> OnPerguntar;

private:
    void importarArquivos();
    void importarArquivosExtrato();
    void importarArquivosNF();
    bool baixarArquivos(const QString& Mascara);
    void importarTiposMovimento();
    void importarExtratos(TFormProgressoDX& Progresso);
    void importarNotasFiscais(TFormProgressoDX& Progresso);
    void moverParaImportados();
    void liberarNomeImportados(const QString& Destino);
    void configurarFTP();
    void criarPastaDestino() const;
    void atualizarMemo();

    QString FPastaDestino;
    std::unique_ptr<TDmExtratoCVC> FExtrato;
    QStringList FArquivosFTP;
    std::unique_ptr<TClienteFTP> FIdFTP;
    std::unique_ptr<TDmCVCArquivo> FDmArquivo;
    std::unique_ptr<TCVCImportacao> FCVCImportacao;
    std::unique_ptr<TDmNotaFiscal> FNotaFiscal;
    std::unique_ptr<TCVCImportacaoArquivoNF> FImportacaoArquivoNF;
    bool FImportacaoRetroativaConfirmada = false;
    QStringList FLog;
    qsizetype FLinhasMostradas = 0;
};
