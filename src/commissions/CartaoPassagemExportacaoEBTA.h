#pragma once

#include "commissions/BaseCartaoPassagemExportacao.h"

#include <memory>

class TDmCartaoPassagemEBTA;
class TParamManager;
class TValoresCartaoPassagemEBTA;

// The EBTA file: a header with the agency's code and the submission number, one detail per row
// from its ticket values (details in sale-id order) and a trailer counting the details; every
// record 898 characters. The submission number of the file is the setting's; the setting moves
// on to the next number only when the file was saved (ArquivoGravado).
class TCartaoPassagemExportacaoEBTA : public TBaseCartaoPassagemExportacao
{
    Q_OBJECT

public:
    static constexpr int TamanhoRegistro = 898;
    static constexpr int TamanhoMaximoCentroCusto = 24;

    Q_INVOKABLE explicit TCartaoPassagemExportacaoEBTA(TDmBaseCartaoPassagem* DataModule);
    ~TCartaoPassagemExportacaoEBTA() override;

    // The company settings of the file, server-stored and not encrypted; once per process.
    static void Registrar(TParamManager& Params);

    // The number in the header of the last file generated.
    int NumeroSubmissao() const { return FNumeroSubmissao; }

protected:
    bool CampoObrigatorio(const TField& Campo) const override;
    void GerarRegistros() override;
    void ObterErrosAdicionais(QString& Texto) const override;
    void AposGravarArquivo() override;

private:
    TDmCartaoPassagemEBTA& Dados() const;
    void LerNumeroSubmissao();
    void AdicionarCabecalho();
    void AdicionarDetalhes();
    void AdicionarDetalhe();
    void AdicionarRodape();

    std::unique_ptr<TValoresCartaoPassagemEBTA> FValoresCartaoPassagem;
    int FNumeroSubmissao = 0;
};
