#pragma once

#include "imports/DmBaseIntegracaoAereo.h"
#include "imports/VendaVO.h"

#include <optional>

class TField;

// The sales an importer found, as the query screens of the server-defined integrations list
// them. It never drives an import itself: the interactive process reads the chosen row.
class TDmBaseIntegracaoConsultaVendas : public TDmBaseIntegracaoAereo
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmBaseIntegracaoConsultaVendas(QObject* owner = nullptr);
    ~TDmBaseIntegracaoConsultaVendas() override;

    // The found sale of the current row; nothing when the list is empty.
    std::optional<Importacao::TDetalheVenda> VendaSelecionada() const;
    // A row of the importer's listing (status 0 until marked).
    void AdicionarVenda(const Importacao::TDetalheVenda& Venda);

    TField *VendasID = nullptr, *VendasProduto = nullptr, *VendasDocumentoControle = nullptr,
           *VendasJaImportada = nullptr;

protected:
    QString ObterProdutoID() override;
    void DoImportar() override {}
    TField* ObterCampoDocumento() override;
    void AtualizarStatusRegistro() override;
};
