/*
 * Decodes the lines of the city's answer file, which comes in two layouts. Linhas splits the raw
 * bytes into lines, and Ler decides from the line lengths whether they are the sent batch echoed
 * with error codes or the notes issued, then cuts the fields out by fixed position. The notes
 * found stay in the reader's own list, which the result points to. TListaCodigoErrosBarueri serves
 * the later step that turns the raw codes into messages.
 */
#include "nfse/providers/BarueriRetorno.h"

#include "data/ValidationError.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The lookup goes by the three digits before the colon, so a new entry must keep the form "NNN:
// text"; the order is free. The message returned still has its code in front.
const std::array barueriErros{
    u"100: Tipo de Registro Inválido."_s,
    u"101: Inscrição do Prestador de Serviços não encontrada na base de dados da PMB."_s,
    u"102: Identificação da Remessa do Contribuinte inválida ou já informada em outro arquivo de remessa"_s,
    u"200: Tipo de Registro Inválido."_s,
    u"201: Tipo de RPS Inválido."_s,
    u"202: Número de Série do RPS Inválida."_s,
    u"203: Número de Série da Nf-e Inválida."_s,
    u"204: Número de RPS não Informado ou inválido. Numeração máxima permitida 0009999999."_s,
    u"205: Número de RPS já enviado."_s,
    u"206: Numero do RPS enviado em Duplicidade no Arquivo."_s,
    u"207: NF-e não consta na base de dados da PMB, não pode ser cancelada/substituida."_s,
    u"208: Data Inválida."_s,
    u"209: Data de Emissão não poderá ser inferior a 09/09/2008"_s,
    u"210: Data de Emissão do RPS não pode ser superior a Data de Hoje"_s,
    u"211: Hora de Emissão do RPS Inválida"_s,
    u"212: Situação do RPS Inválida"_s,
    u"213: Código do Motivo de Cancelamento Inválido"_s,
    u"214: Campo Descrição do Cancelamento não informado"_s,
    u"215: NFe não pode ser cancelada, guia em aberto para nota fiscal correspondente"_s,
    u"216: Código de Atividade não encontrada na base da PMB"_s,
    u"217: Local da Prestação do Serviço Inválido"_s,
    u"218: Serviço Prestado em Vias Públicas Inválido"_s,
    u"219: Campo Endereco do Serviço Prestado é obrigatório"_s,
    u"220: Campo Número do Logradouro do Serviço Prestado é obrigatório"_s,
    u"221: Campo Bairro do Serviço Prestado é obrigatório"_s,
    u"222: Campo Cidade do Serviço Prestado é obrigatório"_s,
    u"223: Campo UF do Serviço Prestado é obrigatório"_s,
    u"224: Campo UF do Serviço Prestado invalido"_s,
    u"225: Campo CEP do Serviço Prestado invalido"_s,
    u"226: Quantidade de Serviço não deverá ser inferior a zero e/ou Quantidade de Serviço deverá ser numérico"_s,
    u"227: Valor do Serviço não pode ser menor que zero e/ou Valor do Serviço deverá ser numérico"_s,
    u"228: Reservado"_s,
    u"229: Reservado"_s,
    u"230: Valor Total das Retenções não deverá ser inferior a zero e/ou Valor Total das Retenções deverá ser numérico"_s,
    u"231: Valor Total das Retenções não poderá ser superior ao Valor Total do serviço prestado"_s,
    u"232: Valor Total dos Retenções não confere com os valores deduçoes informadas para este RPS"_s,
    u"233: Identificador de tomodor estrangeiro inválido"_s,
    u"234: Código do Pais de Nacionalidade do Tomador Estrangeiro inválido"_s,
    u"235: Identificador se Serviço Prestado é exportação inválido"_s,
    u"236: Indicador CPF/CNPJ Inválido"_s,
    u"237: CPNJ do Tomador Inválido"_s,
    u"238: Campo Nome ou Razão Social do Tomador de Serviços é Obrigatório"_s,
    u"239: Campo Endereço do Tomador de Serviços é Obrigatório"_s,
    u"240: Campo Número do Logradouro do Tomador de Serviços"_s,
    u"241: Campo Bairro do Tomador de Serviços é Obrigatório"_s,
    u"242: Campo Cidade do Tomador de Serviços é Obrigatório"_s,
    u"243: Campo UF do Tomador de Serviços é Obrigatório"_s,
    u"244: Campo UF do Tomador de Serviços Inválido"_s,
    u"245: Campo CEP do Tomador de Serviços Inválido"_s,
    u"246: Email do Tomador de Serviços Inválido"_s,
    u"247: Campo Fatura deverá ser numérico"_s,
    u"248: Valor da Fatura não deverá ser inferior a zero e/ou Valor da Fatura deverá ser numérico"_s,
    u"249: Campo Forma de Pagamento não informado"_s,
    u"250: Campo Discriminação de Serviço não informado e/ou fora dos padrões estabelecidos no layout"_s,
    u"251: Valor Total do Serviço superior ao permitido (campo valor do serviço multiplicado pelo campo quantidade)"_s,
    u"252: Data Inválida"_s,
    u"253: NFe não pode ser cancelada, data de emissão superior a 90 dias "_s,
    u"254: Nota Fiscal Já Cancelada"_s,
    u"255: Nota Fiscal com valores zerados"_s,
    u"256: Contribuinte com condição diferente de ativo"_s,
    u"257: Nota Fiscal enviada em Duplicidade no Arquivo"_s,
    u"258: NFe não pode ser cancelada ou substituida competência já encerrada"_s,
    u"259: Data de Emissão do RPS refere-se a competência já encerrada"_s,
    u"260: Código de Atividade não permitido"_s,
    u"300: Tipo de Registro Inválido"_s,
    u"301: Código de Outros Valores Inválido"_s,
    u"302: Caso seja retenção: Valor da Retenção não poderá ser menor/igual a zero. Caso seja \"VN\": Valor deve ser diferente de zero"_s,
    u"303: Soma do serviço prestado e valor \"VN\" não poderá ser inferior a zero"_s,
    u"304: Código de Outros Valores enviado em Duplicidade no mesmo RPS"_s,
    u"400: Tipo de Registro Inválido"_s,
    u"401: Número de Linhas não confere com número de linhas do tipo 1,2,3 e 9 enviadas no arquivo"_s,
    u"402: Valor Total dos Serviços não confere os valores de serviços enviados no arquivo"_s,
    u"403: Valor Total das Retenções e Total de outros valores informados no registro 3 não confere com total informado"_s,
    u"000: Lay-Out do arquivo fora dos padrões"_s,
    u"500: Lay-Out do arquivo fora dos padrões"_s,
    u"600: Lay-Out do arquivo fora dos padrões"_s,
    u"700: Quantidade de RPS superior ao padrão"_s,
    u"900: Tamanho do Registro excedeu especificação do layout"_s,
    u"901: Arquivo com ausência de um dos Registros: 1, 2 ou 9"_s,
};

// The characters at the 1-based positions Inicio..Fim (fewer when the line is shorter).
QString barueriCampo(const QString& Linha, int Inicio, int Fim) { return Linha.mid(Inicio - 1, Fim - Inicio + 1); }

// Positions 16 to 25 mean ten characters from index 15. Blanks around the number are ignored, but
// a blank field or a line that ends before it sets Ok to false.
qint32 barueriInteiro(const QString& Linha, int Inicio, int Fim, bool& Ok)
{
    return barueriCampo(Linha, Inicio, Fim).trimmed().toInt(&Ok);
}

qint32 barueriInteiroOuErro(const QString& Linha, int Inicio, int Fim, const QString& Mensagem)
{
    bool ok = false;
    const qint32 v = barueriInteiro(Linha, Inicio, Fim, ok);
    if (!ok)
        throw EValidationError(Mensagem);
    return v;
}

// The city appends its codes after the echoed record's 1970 characters.
QString barueriCodigos(const QString& Linha) { return Linha.mid(1970); }

} // namespace

QString TListaCodigoErrosBarueri::ObterMenssagemDoErro(const QString& Codigo)
{
    if (Codigo.trimmed().isEmpty())
        return QString();
    // The colon must follow the code at once, so a shortened "10" doesn't match the entry for 100.
    // The size test keeps at() inside the text.
    for (const QString& m : barueriErros)
        if (m.startsWith(Codigo) && m.size() > Codigo.size() && m.at(Codigo.size()) == u':')
            return m;
    return QString();
}

QStringList TNFELeitorRetornoBarueri::Linhas(const QByteArray& Arquivo)
{
    // The portal writes plain ASCII; anything else is kept byte for byte.
    static const QRegularExpression quebra(u"\r\n|\r|\n"_s);
    // Latin-1 makes one character of each byte, so the fixed positions count bytes. In the pattern
    // the pair comes first, or CR LF would count as two breaks and leave an empty line between.
    QStringList linhas = QString::fromLatin1(Arquivo).split(quebra);
    // The break after the last line leaves an empty piece; dropping it keeps the trailer as the
    // last line, which Ler relies on. Just one is dropped.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

void TNFELeitorRetornoBarueri::Ler(const QStringList& Linhas, NFEBarueri::TRetorno& Retorno)
{
    using namespace NFEBarueri;
    FLinhas = Linhas;
    FNFEs.clear();
    FRetorno = TRetorno();
    // Set after the reset above, which puts the pointer back to null.
    FRetorno.NFEs = &FNFEs;
    // An echoed detail line is 1970 long and its codes come after that, so a single line of 1972
    // or more makes the whole file an error answer; 1971 isn't enough.
    const bool erro = std::any_of(FLinhas.begin(), FLinhas.end(), [](const QString& l) { return l.size() >= 1972; });
    FRetorno.TipoRetorno = erro ? trErro : trSucesso;
    // An empty file gives an empty header here, and the registration below then fails to convert
    // and raises.
    const QString cabecalho = FLinhas.value(0);
    FRetorno.InscricaoMunicipal = barueriInteiroOuErro(
        cabecalho, 2, 8, u"Não foi possível obter a inscrição municipal do arquivo de retorno."_s);
    const QString loteInvalido = u"Não foi possível obter a numero do lote do arquivo de retorno."_s;
    const qsizetype ultima = FLinhas.size() - 1;
    if (erro) {
        // These are the positions where GerarInicioLote wrote the batch number; the answer with
        // issued notes has it at 31 to 41.
        FRetorno.NumeroLote = barueriInteiroOuErro(cabecalho, 15, 25, loteInvalido);
        FRetorno.Erros += barueriCodigos(cabecalho);
        if (FLinhas.size() >= 3) {
            for (qsizetype i = 1; i < ultima; ++i) {
                const QString& linha = FLinhas[i];
                bool ok = false;
                // GerarRPS wrote the RPS number here, so "0000000123" reads as 123 and finds its
                // note. An unreadable number doesn't raise: the line's codes go to the general
                // errors, so they are still reported.
                const qint32 rps = barueriInteiro(linha, 16, 25, ok);
                if (ok)
                    FNFEs.append({0, rps, QString(), barueriCodigos(linha)});
                else
                    FRetorno.Erros += barueriCodigos(linha);
            }
        }
        // With a single line, header and trailer would be the same one and its codes would count
        // twice.
        if (ultima > 0)
            FRetorno.Erros += barueriCodigos(FLinhas[ultima]);
    } else {
        FRetorno.NumeroLote = barueriInteiroOuErro(cabecalho, 31, 41, loteInvalido);
        // A note takes two lines and the first has the fields read here: with six lines, indexes 1
        // and 3 are read and the trailer at 5 is left out.
        for (qsizetype i = 1; i < ultima; i += 2) {
            const QString& linha = FLinhas[i];
            TNFE nfe;
            nfe.NumeroNF = barueriInteiroOuErro(
                linha, 55, 64, u"Não foi possível obter a numero(RPS) da Nota Fiscal do arquivo de retorno."_s);
            nfe.NumeroNFE = barueriInteiroOuErro(
                linha, 7, 12, u"Não foi possível obter a numero da Nota Fiscal Eletronica do arquivo de retorno."_s);
            // Required like the two numbers above. Reading ends before Processar touches the
            // notes, so a blank protocol on one line leaves them all unfilled.
            nfe.Protocolo = barueriCampo(linha, 27, 50).trimmed();
            if (nfe.Protocolo.isEmpty())
                throw EValidationError(u"Não foi possível obter o protocolo da Nota Fiscal do arquivo de retorno."_s);
            FNFEs.append(nfe);
        }
    }
    // The copy shares the pointer to FNFEs, so its notes hold until this reader runs Ler again or
    // is destroyed.
    Retorno = FRetorno;
}
