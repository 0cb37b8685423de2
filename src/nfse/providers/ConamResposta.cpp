/*
 * Maps each request and answer structure of the Conam service to named elements, then carries what
 * the decoded answers say over to the notes. A Visitar names its fields one by one to the visitor,
 * which goes on into the nested structures, so one listing describes the whole tree from the
 * wrapper down. The readers follow the life of a batch: LerResposta stores the protocol,
 * LerStatusProtocolo tells whether the batch is finished, and LerNotasProtocolo copies the issued
 * numbers. They share no state but the notes passed in, and report trouble either as an error on
 * those notes or as an EValidationError.
 */
#include "nfse/providers/Conam.h"

#include "data/ValidationError.h"
#include "nfse/NFENotaFiscal.h"

using namespace Qt::StringLiterals;

// The Conam structures and the readers of the service's answers, apart from the provider: the
// answers' fuzz target links only these.

namespace NFEConam {

// Every structure's elements in the service's order.

void Sdt_ProcessarpsIn_Login::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("CodigoUsuario", CodigoUsuario);
    V.Campo("CodigoContribuinte", CodigoContribuinte);
}

void Sdt_ProcessarpsIn_SDTRPS_Reg20Item_Reg30Item::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("TributoSigla", TributoSigla);
    V.Campo("TributoAliquota", TributoAliquota);
    V.Campo("TributoValor", TributoValor);
}

// All the plain fields of the request item are text, numbers, dates and amounts included, so their
// format is settled by whoever fills them; the answer's item holds its numbers and amounts in
// typed fields instead.
void Sdt_ProcessarpsIn_SDTRPS_Reg20Item::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("TipoNFS", TipoNFS);
    V.Campo("NumRps", NumRps);
    V.Campo("SerRps", SerRps);
    V.Campo("DtEmi", DtEmi);
    V.Campo("RetFonte", RetFonte);
    V.Campo("CodSrv", CodSrv);
    V.Campo("DiscrSrv", DiscrSrv);
    V.Campo("VlNFS", VlNFS);
    V.Campo("VlDed", VlDed);
    V.Campo("DiscrDed", DiscrDed);
    V.Campo("VlBasCalc", VlBasCalc);
    V.Campo("AlqIss", AlqIss);
    V.Campo("VlIss", VlIss);
    V.Campo("VlIssRet", VlIssRet);
    V.Campo("CpfCnpTom", CpfCnpTom);
    V.Campo("RazSocTom", RazSocTom);
    // The quoted text is the element's name on the wire, and its letter case is irregular:
    // TipoLogtom here but TipoLogLocPre below, and SiglaUFLocpre with a small p. Evening out the
    // spelling would change the message.
    V.Campo("TipoLogtom", TipoLogtom);
    V.Campo("LogTom", LogTom);
    V.Campo("NumEndTom", NumEndTom);
    V.Campo("ComplEndTom", ComplEndTom);
    V.Campo("BairroTom", BairroTom);
    V.Campo("MunTom", MunTom);
    V.Campo("SiglaUFTom", SiglaUFTom);
    V.Campo("CepTom", CepTom);
    V.Campo("Telefone", Telefone);
    V.Campo("InscricaoMunicipal", InscricaoMunicipal);
    V.Campo("TipoLogLocPre", TipoLogLocPre);
    V.Campo("LogLocPre", LogLocPre);
    V.Campo("NumEndLocPre", NumEndLocPre);
    V.Campo("ComplEndLocPre", ComplEndLocPre);
    V.Campo("BairroLocPre", BairroLocPre);
    V.Campo("MunLocPre", MunLocPre);
    V.Campo("SiglaUFLocpre", SiglaUFLocpre);
    V.Campo("CepLocPre", CepLocPre);
    V.Campo("Email1", Email1);
    V.Campo("Email2", Email2);
    V.Campo("Email3", Email3);
    // A list takes two names: Reg30 for the element around it and Reg30Item for each entry.
    V.Campo("Reg30", "Reg30Item", Reg30);
}

void Sdt_ProcessarpsIn_SDTRPS_Reg90::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("QtdRegNormal", QtdRegNormal);
    V.Campo("ValorNFS", ValorNFS);
    V.Campo("ValorISS", ValorISS);
    V.Campo("ValorDed", ValorDed);
    V.Campo("ValorIssRetTom", ValorIssRetTom);
    V.Campo("QtdReg30", QtdReg30);
    V.Campo("ValorTributos", ValorTributos);
}

void Sdt_ProcessarpsIn_SDTRPS::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Ano", Ano);
    V.Campo("Mes", Mes);
    V.Campo("CPFCNPJ", CPFCNPJ);
    V.Campo("DTIni", DTIni);
    V.Campo("DTFin", DTFin);
    V.Campo("TipoTrib", TipoTrib);
    V.Campo("DtAdeSN", DtAdeSN);
    V.Campo("AlqIssSN_IP", AlqIssSN_IP);
    V.Campo("Versao", Versao);
    V.Campo("Reg20", "Reg20Item", Reg20);
    // A single owned structure, not a list, hence no item name.
    V.Campo("Reg90", Reg90);
}

void Sdt_ProcessarpsIn::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Login", Login);
    V.Campo("SDTRPS", SDTRPS);
}

// ws_nfe_VERFICARPS is an alias of this type, so a change here alters the request of both
// operations.
void ws_nfe_PROCESSARPS::Visitar(TVisitanteSimpliss& V) { V.Campo("Sdt_processarpsin", Sdt_processarpsin); }

void Message::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Id", Id);
    // The member carries an underscore that the element's name does not have.
    V.Campo("Type", Type_);
    V.Campo("Description", Description);
    V.Campo("LinErr", LinErr);
}

void Sdt_ProcessarpsOut::Visitar(TVisitanteSimpliss& V)
{
    // Starts as false, so an answer that never sets it is handled by LerResposta as a refusal.
    V.Campo("Retorno", Retorno);
    V.Campo("Protocolo", Protocolo);
    V.Campo("Messages", "Message", Messages);
}

void ws_nfe_PROCESSARPSResponse::Visitar(TVisitanteSimpliss& V) { V.Campo("Sdt_processarpsout", Sdt_processarpsout); }

void SDT_ConsultaProtocoloIn::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Protocolo", Protocolo);
    V.Campo("Login", Login);
}

// Serves CONSULTANOTASPROTOCOLO too, through an alias; only the answers of the two queries have
// types of their own.
void ws_nfe_CONSULTAPROTOCOLO::Visitar(TVisitanteSimpliss& V) { V.Campo("Sdt_consultaprotocoloin", Sdt_consultaprotocoloin); }

void SDT_ConsultaProtocoloOut::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Retorno", Retorno);
    // The field LerStatusProtocolo decides by. Its initial 0 is none of the known states.
    V.Campo("PrtXSts", PrtXSts);
    V.Campo("PrtCSerRps", PrtCSerRps);
    V.Campo("PrtCRps_1", PrtCRps_1);
    V.Campo("PrtCRps_2", PrtCRps_2);
    V.Campo("PrtLPrcIni", PrtLPrcIni);
    V.Campo("PrtLFinGrv", PrtLFinGrv);
    V.Campo("PnfCNfe_1", PnfCNfe_1);
    V.Campo("PnfCnfe_2", PnfCnfe_2);
    V.Campo("Messages", "Message", Messages);
}

void ws_nfe_CONSULTAPROTOCOLOResponse::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Sdt_consultaprotocoloout", Sdt_consultaprotocoloout);
}

void XML_Notas_Reg20Item_Reg30Item::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("TributoSigla", TributoSigla);
    V.Campo("TributoAliquota", TributoAliquota);
    V.Campo("TributoValor", TributoValor);
}

void XML_Notas_Reg20Item::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("TipoNf", TipoNf);
    V.Campo("NumNf", NumNf);
    V.Campo("SerNf", SerNf);
    V.Campo("DtEmiNf", DtEmiNf);
    V.Campo("DtHrGerNf", DtHrGerNf);
    V.Campo("CodVernf", CodVernf);
    // The number that links an issued note to the one sent: LerNotasProtocolo compares it with
    // NumeroNF.
    V.Campo("NumRps", NumRps);
    V.Campo("SerRps", SerRps);
    V.Campo("DtEmiRps", DtEmiRps);
    V.Campo("TipoCpfCnpjPre", TipoCpfCnpjPre);
    V.Campo("CpfCnpjPre", CpfCnpjPre);
    V.Campo("RazSocPre", RazSocPre);
    V.Campo("LogPre", LogPre);
    V.Campo("NumEndPre", NumEndPre);
    V.Campo("ComplEndPre", ComplEndPre);
    V.Campo("BairroPre", BairroPre);
    V.Campo("MunPre", MunPre);
    V.Campo("SiglaUFPre", SiglaUFPre);
    V.Campo("CepPre", CepPre);
    V.Campo("EmailPre", EmailPre);
    V.Campo("TipoTribPre", TipoTribPre);
    V.Campo("DtAdeSN", DtAdeSN);
    V.Campo("AlqIssSN", AlqIssSN);
    V.Campo("SitNf", SitNf);
    V.Campo("DataCncNf", DataCncNf);
    V.Campo("MotivoCncNf", MotivoCncNf);
    V.Campo("TipoCpfCnpjTom", TipoCpfCnpjTom);
    V.Campo("CpfCnpjTom", CpfCnpjTom);
    V.Campo("RazSocTom", RazSocTom);
    V.Campo("LogTom", LogTom);
    V.Campo("NumEndTom", NumEndTom);
    V.Campo("ComplEndTom", ComplEndTom);
    V.Campo("BairroTom", BairroTom);
    V.Campo("MunTom", MunTom);
    V.Campo("SiglaUFTom", SiglaUFTom);
    V.Campo("CepTom", CepTom);
    V.Campo("EMailTom", EMailTom);
    V.Campo("LogLocPre", LogLocPre);
    V.Campo("NumEndLocPre", NumEndLocPre);
    V.Campo("ComplEndLocPre", ComplEndLocPre);
    V.Campo("BairroLocPre", BairroLocPre);
    V.Campo("MunLocPre", MunLocPre);
    V.Campo("SiglaUFLocpre", SiglaUFLocpre);
    V.Campo("CepLocPre", CepLocPre);
    V.Campo("CodSrv", CodSrv);
    V.Campo("DiscrSrv", DiscrSrv);
    V.Campo("VlNFS", VlNFS);
    V.Campo("VlDed", VlDed);
    V.Campo("DiscrDed", DiscrDed);
    V.Campo("VlBasCalc", VlBasCalc);
    V.Campo("AlqIss", AlqIss);
    V.Campo("VlIss", VlIss);
    V.Campo("VlIssRet", VlIssRet);
    V.Campo("Reg30", "Reg30Item", Reg30);
}

void XML_Notas_Reg90::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("QtdRegNormal", QtdRegNormal);
    V.Campo("ValorNFS", ValorNFS);
    V.Campo("ValorISS", ValorISS);
    V.Campo("ValorDed", ValorDed);
    V.Campo("ValorIssRet", ValorIssRet);
    V.Campo("QtdReg30", QtdReg30);
    V.Campo("ValorTributos", ValorTributos);
}

void XML_Notas::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("CpfCnpj", CpfCnpj);
    V.Campo("DtIni", DtIni);
    V.Campo("DtFin", DtFin);
    V.Campo("TipoArq", TipoArq);
    V.Campo("Versao", Versao);
    V.Campo("Reg20", "Reg20Item", Reg20);
    V.Campo("Reg90", Reg90);
}

void SDT_ConsultaNotasProtocoloOut::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Retorno", Retorno);
    V.Campo("Messages", "Message", Messages);
    // Stays null when no notes were read, which LerNotasProtocolo checks before using it.
    V.Campo("XML_Notas", XML_Notas);
}

void ws_nfe_CONSULTANOTASPROTOCOLOResponse::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Sdt_consultanotasprotocoloout", Sdt_consultanotasprotocoloout);
}

// Only the description of each message is kept; Id, Type_ and LinErr are dropped. No messages give
// an empty text, one gives its description alone, and "A" and "B" give the two on separate lines.
QString Descricoes(const TLista<Message>& Mensagens)
{
    QStringList r;
    for (size_t i = 0; i < Mensagens.size(); ++i)
        r << Mensagens[i].Description.Valor();
    return r.join(u"\r\n"_s);
}

} // namespace NFEConam

using namespace NFEConam;

// Ends in one of three ways: the protocol on every note, an exception when an accepted answer
// lacks it, or an error added to the list for a refusal.
void TNFEConamExportacao::LerResposta(const Sdt_ProcessarpsOut& Resposta, TListaNotasFiscais& NFs)
{
    if (Resposta.Retorno) {
        // Accepted without a protocol the return could never be asked: not taken as sent.
        if (Resposta.Protocolo.Valor().trimmed().isEmpty())
            throw EValidationError(u"Retorno da prefeitura inválido: a resposta não contém Protocolo."_s);
        // The protocol belongs to the batch, so all its notes get the same one, without
        // surrounding blanks: " 123 " is stored as "123".
        for (TNFENotaFiscal* nf : NFs)
            nf->NFEProtocolo = Resposta.Protocolo.Valor().trimmed();
        // Keeps an accepted batch from reaching the refusal below; messages that came with the
        // acceptance are not read.
        return;
    }
    // The blank test needs the trim: two messages with empty descriptions join into a bare CR LF,
    // which is not empty but says nothing, and the fixed text takes its place. Otherwise the
    // descriptions are added untrimmed.
    const QString descricoes = Descricoes(Resposta.Messages);
    // A refusal without messages must still stop the notes.
    NFs.AdicionarErro(descricoes.trimmed().isEmpty() ? u"Lote recusado pela prefeitura sem mensagem de erro."_s : descricoes);
}

// Decides by PrtXSts alone. True lets the caller go on to ask for the notes; false means the
// errors are already on the list; an exception leaves the notes as they were.
bool TNFEConamRetorno::LerStatusProtocolo(const SDT_ConsultaProtocoloOut& Resposta, TListaNotasFiscais& NFs)
{
    switch (Resposta.PrtXSts) {
    // Still waiting: raised instead of added to the notes, so they are not marked with an error
    // and the protocol can be asked again later.
    case 1:
    case 2:
        throw EValidationError(u"Lote ainda não foi processado pela prefeitura."_s);
    // The batch ended in errors: the city's descriptions go to the notes, and there are no numbers
    // to ask for.
    case 3:
    case 4:
        NFs.AdicionarErro(Descricoes(Resposta.Messages));
        return false;
    case 5:
        return true;
    // Also catches 0, the value the field has when the answer brought no status.
    default:
        throw EValidationError(u"Status desconhecido: %1"_s.arg(Resposta.PrtXSts));
    }
}

// Meant to run after LerStatusProtocolo has returned true. A refused query is raised before any
// note is touched.
void TNFEConamRetorno::LerNotasProtocolo(const SDT_ConsultaNotasProtocoloOut& Resposta, TListaNotasFiscais& NFs)
{
    if (!Resposta.Retorno)
        throw EValidationError(u"Erro ao consultar dados das NFs emitidas: %1"_s.arg(Descricoes(Resposta.Messages)));
    // A successful answer without the notes structure changes nothing and raises nothing.
    if (!Resposta.XML_Notas)
        return;
    const TLista<XML_Notas_Reg20Item>& itens = Resposta.XML_Notas->Reg20;
    // Each returned item looks for its note by RPS number. With NumRps 12 and NumNf 345, the note
    // whose NumeroNF is 12 gets NFENumero "345" and the item's verification code. An item that
    // matches no note is passed over, and a note no item names keeps its values.
    for (size_t i = 0; i < itens.size(); ++i) {
        for (TNFENotaFiscal* nf : NFs) {
            if (nf->NumeroNF != itens[i].NumRps)
                continue;
            nf->NFENumero = QString::number(itens[i].NumNf);
            nf->NFECodigoVerificacao = itens[i].CodVernf.Valor();
            // The first match takes the item; a later note with the same number is not reached.
            break;
        }
    }
}
