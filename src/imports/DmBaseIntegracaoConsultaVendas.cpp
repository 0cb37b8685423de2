/*
 * Keeps an importer's found sales as rows and hands the current one back as a TDetalheVenda.
 * AdicionarVenda appends rows with status 0; the marking inherited from the base then matches them
 * by control document and calls AtualizarStatusRegistro, which reduces the base's statuses to this
 * list's own 0, 1 and 4.
 */
#include "imports/DmBaseIntegracaoConsultaVendas.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmBaseIntegracaoConsultaVendas::TDmBaseIntegracaoConsultaVendas(QObject* owner) : TDmBaseIntegracaoAereo(owner)
{
    // The base's list is closed while the extra fields are added, then opened empty so that
    // AdicionarVenda can append to it.
    cdsVendas->Close();
    VendasID = cdsVendas->CreateField(u"ID"_s, TFieldType::ftString, 36);
    VendasID->setVisible(false);
    VendasProduto = cdsVendas->CreateField(u"Produto"_s, TFieldType::ftString, 25);
    VendasDocumentoControle = cdsVendas->CreateField(u"DocumentoControle"_s, TFieldType::ftString, 35);
    VendasDocumentoControle->setVisible(false);
    VendasJaImportada = cdsVendas->CreateField(u"JaImportada"_s, TFieldType::ftBoolean);
    VendasJaImportada->setVisible(false);
    cdsVendas->OpenEmpty();
}

TDmBaseIntegracaoConsultaVendas::~TDmBaseIntegracaoConsultaVendas() = default;

QString TDmBaseIntegracaoConsultaVendas::ObterProdutoID() { return TDmBaseIntegracaoAereo::ObterProdutoID(); }

// Redirects the base's matching from the displayed locator to the control document, which
// AdicionarVenda fills with the locator when the sale brings none.
TField* TDmBaseIntegracaoConsultaVendas::ObterCampoDocumento() { return VendasDocumentoControle; }

std::optional<Importacao::TDetalheVenda> TDmBaseIntegracaoConsultaVendas::VendaSelecionada() const
{
    if (!cdsVendas->Active() || cdsVendas->IsEmpty())
        return std::nullopt;
    Importacao::TDetalheVenda venda;
    venda.ID = VendasID->AsString();
    // Only the day is stored, so the time given to AdicionarVenda comes back as the start of that
    // day; a null date becomes an invalid QDateTime.
    venda.Data = VendasData->IsNull() ? QDateTime() : VendasData->AsDate().startOfDay();
    venda.Pax = VendasPassageiro->AsString();
    venda.Localizador = VendasDocumento->AsString();
    venda.Produto = VendasProduto->AsString();
    venda.DocumentoControle = VendasDocumentoControle->AsString();
    return venda;
}

void TDmBaseIntegracaoConsultaVendas::AdicionarVenda(const Importacao::TDetalheVenda& Venda)
{
    cdsVendas->Append();
    VendasID->setAsString(Venda.ID);
    VendasDocumento->setAsString(Venda.Localizador);
    VendasPassageiro->setAsString(Venda.Pax);
    // An invalid date leaves the field null, which VendaSelecionada turns back into an invalid
    // date.
    if (Venda.Data.isValid())
        VendasData->setAsDate(Venda.Data.date());
    VendasProduto->setAsString(Venda.Produto);
    // The locator stands in for a missing control document when matching the program's sales.
    VendasDocumentoControle->setAsString(Venda.DocumentoControle.isEmpty() ? Venda.Localizador
                                                                           : Venda.DocumentoControle);
    VendasJaImportada->setAsBoolean(!Venda.VendaID.isEmpty());
    VendasStatus->setAsInteger(0);
    cdsVendas->Post();
}

void TDmBaseIntegracaoConsultaVendas::AtualizarStatusRegistro()
{
    // Marked again from scratch: the rows of an earlier file are marked with the new ones.
    if (VendasStatus->AsInteger() != 0)
        AtualizarStatus(0);
    // The base writes nothing for an unknown locator, so a non-zero status after this call means a
    // match only because the status was reset first.
    TDmBaseIntegracaoAereo::AtualizarStatusRegistro();
    const bool cadastrada = VendasStatus->AsInteger() != 0;
    // The importer's own mark wins: a row with JaImportada gets 1 whatever the base found.
    // Otherwise a base result of 1, 2 or 3 becomes 4, and 0 stays 0.
    const int status = VendasJaImportada->AsBoolean() ? 1 : (cadastrada ? 4 : 0);
    if (status != VendasStatus->AsInteger())
        AtualizarStatus(status);
}
