/*
 * Turns JSON requests into the bank-billing engine's account and title objects, and the engine's
 * results back into JSON. For a remittance, the header is checked first, then each payment becomes
 * a document on one account object, and the file is written only if no title lacks payer data. For
 * a return file, an account holding little more than the bank code goes to the reader, and each
 * occurrence read becomes one title. Nothing is kept between calls: each builds its own account.
 * The outcome travels twice, as the returned JSON and as the HTTP-like code in Status.
 */
#include "RemessaRetornoBancos.h"

#include "BoletosBancos.h"

#include "billing/cobranca/Cnab.h"
#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

using TBoletosBancos::dataEngine;
using TBoletosBancos::texto;

// The JSON library holds strings as UTF-8 std::string, which is what toStdString yields.
std::string st(const QString& t) { return t.toStdString(); }

// "a=1,b=2" as its value of a name.
QString particularidade(const QString& Particularidades, const QString& Nome)
{
    // The first match wins, and only the first equals sign splits an item, so a value may contain
    // one but never a comma. With "posto=12, layout = cnab400", the name "layout" gives "cnab400".
    // Items without a name or without an equals sign are skipped; a name not found gives an empty
    // string.
    for (const QString& item : Particularidades.split(u','))
        if (const qsizetype igual = item.indexOf(u'='); igual > 0 && item.left(igual).trimmed() == Nome)
            return item.mid(igual + 1).trimmed();
    return {};
}

QString comDigito(const QString& Numero, const QString& Digito)
{
    // "1234" and "5" give "1234-5"; without a digit the number stays bare, with no trailing
    // hyphen.
    return Digito.isEmpty() ? Numero : Numero + u'-' + Digito;
}

// The header's account in the places the engine's bank reads it.
void configurar(IContaCorrente& Conta, const json& r)
{
    const QString banco = texto(r, "codigo_banco").left(3);
    const QString particularidades = texto(r, "particularidades");
    Conta.setCodigoBanco(banco);
    Conta.Carteira = texto(r, "carteira");
    const QString nome = texto(r, "nome_cedente");
    Conta.NomeCedente = nome.isEmpty() ? texto(r, "cedente") : nome;
    Conta.CpfCnpjCedente = texto(r, "documento_cedente");
    const QString agencia = comDigito(texto(r, "agencia"), texto(r, "digito_agencia"));
    const QString conta = comDigito(texto(r, "conta_corrente"), texto(r, "digito_conta"));
    const QString convenio = texto(r, "convenio");
    // The meaning of each slot depends on the bank, so a value in the wrong position would be
    // taken for another one. 104 gets no account number here, 748 takes the agency without its
    // digit, and 085 wants the account and digit run together: "12345" and "6" become "123456",
    // not "12345-6".
    QString* c = Conta.Configuracao;
    if (banco == u"104"_s) {
        c[0] = agencia;
        c[1] = convenio;
    } else if (banco == u"748"_s) {
        c[0] = texto(r, "agencia");
        c[1] = particularidade(particularidades, u"posto"_s);
        c[2] = convenio;
        c[3] = particularidade(particularidades, u"byte_nosso_numero"_s);
    } else if (banco == u"085"_s) {
        c[0] = agencia;
        c[1] = texto(r, "conta_corrente") + texto(r, "digito_conta");
        c[2] = convenio;
    } else {
        c[0] = agencia;
        c[1] = conta;
        c[2] = convenio;
        c[3] = texto(r, "variacao");
    }
}

// Missing or unreadable amounts become zero instead of refusing the request.
Currency valor(const json& o, const char* Nome) { return Currency::parse(texto(o, Nome)).value_or(Currency()); }

// The payer data a title cannot go without, as the messages of its "erros_boletos" item.
QStringList faltasDoSacado(const json& p)
{
    // The order here is the order of the messages. Number, complement and district are not in the
    // list, so a title may go without them.
    static const std::pair<const char*, const char16_t*> campos[] = {
        {"nome_sacado", u"Nome do sacado não informado."},
        {"documento_sacado", u"CPF/CNPJ do sacado não informado."},
        {"logradouro_sacado", u"Endereço do sacado não informado."},
        {"cidade_sacado", u"Cidade do sacado não informada."},
        {"uf_sacado", u"UF do sacado não informada."},
        {"cep_sacado", u"CEP do sacado não informado."}};
    QStringList faltas;
    for (const auto& [campo, mensagem] : campos)
        if (texto(p, campo).isEmpty())
            faltas << QString::fromUtf16(mensagem);
    return faltas;
}

json erroRemessa(const QString& Mensagem, int& Status)
{
    Status = 422;
    // The refusals of a remittance carry the same three keys, with the unused ones empty, so a
    // reader need not test which exist.
    return {{"erros", ""}, {"erros_boletos", json::array()}, {"erros_remessa", json::array({st(Mensagem)})}};
}

QString isoDe(const QString& Data)
{
    // "05/03/2024" becomes "2024-03-05"; an empty or impossible date becomes an empty string.
    const QDate d = QDate::fromString(Data, u"dd/MM/yyyy"_s);
    return d.isValid() ? d.toString(u"yyyy-MM-dd"_s) : QString();
}

} // namespace

json TRemessaRetornoBancos::remessa(const json& Pedido, int& Status)
{
    // The tests must keep this order: operator[] on a const JSON object requires the key to exist.
    if (!Pedido.is_object() || !Pedido.contains("remessa") || !Pedido["remessa"].is_object())
        return erroRemessa(u"Requisição inválida: informe a remessa."_s, Status);
    const json& r = Pedido["remessa"];
    const auto conta = CoContaCorrente::Create();
    configurar(*conta, r);
    const QString banco = texto(r, "codigo_banco").left(3);
    QString layout = particularidade(texto(r, "particularidades"), u"layout"_s).toUpper();
    if (layout.isEmpty())
        layout = u"CNAB240"_s;
    // The two-argument arg fills both places in one pass, so a "%2" inside the requested layout
    // stays plain text.
    if (!TCnab::LayoutDisponivel(banco, layout))
        return erroRemessa(u"Layout de remessa %1 não disponível para o banco %2."_s.arg(layout.left(20), banco.left(10)), Status);
    if (texto(r, "convenio").isEmpty())
        return erroRemessa(u"Convênio da conta não informado."_s, Status);
    conta->LayoutRemessa.Layout = layout;
    bool sequencialOk = false;
    conta->LayoutRemessa.NumeroSequencial = texto(r, "sequencial_remessa").toInt(&sequencialOk);
    if (!sequencialOk)
        return erroRemessa(u"Sequencial da remessa inválido."_s, Status);
    const QString instrucoes = texto(r, "instrucoes");

    json errosBoletos = json::array();
    // An absent list and one of the wrong type both become an empty array and meet the same
    // refusal below.
    const json pagamentos = r.contains("pagamentos") && r["pagamentos"].is_array() ? r["pagamentos"] : json::array();
    if (pagamentos.empty())
        return erroRemessa(u"É necessário informar os pagamentos."_s, Status);
    for (const json& p : pagamentos) {
        // A malformed payment ends the call at once, dropping any payer messages gathered so far;
        // missing payer data, by contrast, are collected over all titles.
        if (!p.is_object())
            return erroRemessa(u"Pagamento inválido."_s, Status);
        const QStringList faltas = faltasDoSacado(p);
        if (!faltas.isEmpty()) {
            json mensagens = json::array();
            for (const QString& f : faltas)
                mensagens.push_back(st(f));
            errosBoletos.push_back({{"numero_boleto", texto(p, "numero_boleto").toLongLong()}, {"mensagens", mensagens}});
        }
        // A title with missing data is added too; that does no harm, because the check after the
        // loop returns before the account is used.
        TDocumentoCobranca& d = conta->AdicionarDocumento();
        d.NumeroBoleto = texto(p, "numero_boleto");
        d.NumeroDocumento = texto(p, "documento");
        d.Valor = valor(p, "valor");
        d.DataDocumento = dataEngine(texto(p, "data_emissao"));
        d.DataVencimento = dataEngine(texto(p, "data_vencimento"));
        d.NomeSacado = texto(p, "nome_sacado");
        d.CpfCnpjSacado = texto(p, "documento_sacado");
        QString endereco = texto(p, "logradouro_sacado");
        // "Rua A", "10" and "sala 2" become "Rua A, 10 sala 2".
        if (const QString numero = texto(p, "numero_sacado"); !numero.isEmpty())
            endereco += u", "_s + numero;
        if (const QString complemento = texto(p, "complemento_sacado"); !complemento.isEmpty())
            endereco += u' ' + complemento;
        d.Endereco = endereco;
        d.Bairro = texto(p, "bairro_sacado");
        d.Cep = texto(p, "cep_sacado");
        d.Cidade = texto(p, "cidade_sacado");
        d.Estado = texto(p, "uf_sacado");
        // A monthly rate, as the engine's daily one.
        d.PercentualJurosDia = (valor(p, "percentual_mora_ao_mes") / 30).roundTo(4);
        d.PercentualMulta = valor(p, "percentual_multa");
        // Empty or non-numeric text gives 0 days.
        d.DiasProtesto = texto(p, "dias_protesto").toInt();
        d.Movimento = TCnab::MovimentoRemessa(texto(p, "tipo_ocorrencia"));
        d.EspecieDocumento = texto(p, "especie_titulo");
        const QString instrucoesBoleto = texto(p, "instrucoes_boleto");
        // The title's own instructions replace the header's; the two are not joined.
        d.TextoInstrucao = instrucoesBoleto.isEmpty() ? instrucoes : instrucoesBoleto;
    }
    // Must stay ahead of GerarRemessa: one incomplete title holds back the whole file.
    if (!errosBoletos.empty()) {
        Status = 422;
        return {{"erros", ""}, {"erros_boletos", errosBoletos}, {"erros_remessa", json::array()}};
    }
    TCnab::TArquivoRemessa arquivo;
    try {
        // Only the engine's ECobranca becomes a 422 answer; any other exception passes to the
        // caller.
        arquivo = TCnab::GerarRemessa(*conta, QDateTime::currentDateTime());
    } catch (const ECobranca& e) {
        Status = 422;
        return {{"erros", st(e.message())}, {"erros_boletos", json::array()}, {"erros_remessa", json::array()}};
    }
    // Read after GerarRemessa has run: NossoNumero is never set from the request, so what is
    // returned is the engine's value.
    json numeracao = json::array();
    for (const TDocumentoCobranca& d : conta->Documentos)
        numeracao.push_back({{"numero_boleto", st(d.NumeroBoleto)}, {"nosso_numero", st(d.NossoNumero)}});
    Status = 200;
    return {{"erros", ""},
            {"erros_boletos", json::array()},
            {"erros_remessa", json::array()},
            {"remessa", {{"arquivo", arquivo.Conteudo.replace("\r\n", "\n").toStdString()},
                         {"nome", st(arquivo.Nome)},
                         {"numeracao", std::move(numeracao)}}}};
}

json TRemessaRetornoBancos::retorno(const QString& Tipo, const QString& CodigoBanco, const QString& Particularidades,
                                    const QByteArray& Arquivo, const QString& NomeArquivo, int& Status,
                                    QStringList& Avisos)
{
    const auto conta = CoContaCorrente::Create();
    conta->setCodigoBanco(CodigoBanco.left(3));
    // Only the bank is known: the reader checks no agreement, the client checks the account.
    conta->Configuracao[0] = particularidade(Particularidades, u"agencia"_s);
    // The same two slots that configurar fills for bank 748; a name absent from the text leaves
    // its slot empty.
    conta->Configuracao[1] = particularidade(Particularidades, u"posto"_s);
    TCnab::TRetornoLido lido;
    try {
        lido = TCnab::LerRetorno(*conta, Tipo, Arquivo, NomeArquivo);
    } catch (const ECobranca& e) {
        Status = 422;
        return {{"erros", st(e.message())}};
    }
    // Replaces the caller's list, and only on success; after a failed read it is left as it was.
    Avisos = lido.Avisos;
    json titulos = json::array();
    for (const TOcorrenciaCobranca& o : lido.Itens) {
        json motivos = json::array();
        // Starts at 1 because the first entry is reported as "ocorrencia" below; three entries
        // give one occurrence and two reasons. With no entries the loop does not run.
        for (size_t i = 1; i < o.Ocorrencias.size(); ++i)
            motivos.push_back({{"codigo", st(o.Ocorrencias[i].Codigo)}, {"descricao", st(o.Ocorrencias[i].Texto)}});
        // A credited amount of zero falls back to the amount paid: credited 0 and paid 150 report
        // a credit of 150.
        const Currency credito = o.ValorCreditado.isZero() ? o.ValorPago : o.ValorCreditado;
        const QString tipo = o.TipoOcorrencia;
        titulos.push_back({{"nosso_numero", st(o.NossoNumero)},
                           {"numero_boleto", st(o.NumeroDocumento)},
                           {"data_credito", st(isoDe(o.DataCredito))},
                           {"valor_credito", st(credito.toString(2))},
                           {"tipo_ocorrencia", st(tipo)},
                           {"ocorrencia", st(o.Ocorrencias.empty() ? QString() : o.Ocorrencias.front().Texto)},
                           {"data_ocorrencia", st(isoDe(o.DataOcorrencia))},
                           {"vencimento", st(isoDe(o.DataVencimento))},
                           {"valor", st(o.ValorTitulo.toString(2))},
                           {"motivo_ocorrencia", std::move(motivos)},
                           {"conta_com_dv", st(o.ContaComDv)},
                           {"agencia", st(o.Agencia)}});
    }
    // A file that yields no titles still answers 200, with an empty array.
    Status = 200;
    return {{"titulos", std::move(titulos)}};
}
