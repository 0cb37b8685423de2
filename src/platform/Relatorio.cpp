/*
 * Keeps a report's pages, datasets, variables and functions in vectors and finds them by name with
 * a linear scan that ignores letter case, the first match winning. Preparar builds an engine on
 * the stack, publishes it through m_motor and lets it write into m_preparado. While that pointer
 * is set, the page, column, row and position calls go to the engine; otherwise they return plain
 * defaults or do nothing.
 */
#include "platform/Relatorio.h"

#include "platform/RelatorioLayout.h"
#include "platform/RelatorioMotor.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

TRelatorio::TRelatorio() = default;
TRelatorio::~TRelatorio() = default;

// The returned pointer survives later additions, because the vector holds unique_ptrs and only
// those move when it grows; it dies when the page leaves Paginas.
TRelatorioPagina* TRelatorio::AdicionarPagina(const QString& nome)
{
    auto p = std::make_unique<TRelatorioPagina>();
    // With two pages present, an unnamed third one becomes "Pagina3".
    p->Nome = nome.isEmpty() ? u"Pagina%1"_s.arg(Paginas.size() + 1) : nome;
    Paginas.push_back(std::move(p));
    return Paginas.back().get();
}

TRelatorioPagina* TRelatorio::Pagina(const QString& nome) const
{
    for (const auto& p : Paginas)
        if (p->Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

// Destroys the pages, so pointers obtained earlier from Pagina, FindObject or FindBanda must not
// be used afterwards.
void TRelatorio::LimparLayout()
{
    Paginas.clear();
    m_variaveis.clear();
    Nome.clear();
}

void TRelatorio::CarregarLayout(const QString& arquivo)
{
    TRelatorioLayout::Carregar(*this, arquivo);
}

TRelatorioObjeto* TRelatorio::FindObject(const QString& nome) const
{
    TRelatorioObjeto* achado = nullptr;
    for (const auto& p : Paginas) {
        p->ParaCadaBanda([&](TRelatorioBanda& b) {
            // A return here leaves only the lambda and the walk goes on to the next band, so this
            // test keeps the first match from being overwritten.
            if (achado)
                return;
            for (const auto& o : b.Objetos)
                if (o->Nome.compare(nome, Qt::CaseInsensitive) == 0) {
                    achado = o.get();
                    return;
                }
        });
        if (achado)
            break;
    }
    return achado;
}

TRelatorioBanda* TRelatorio::FindBanda(const QString& nome) const
{
    TRelatorioBanda* achada = nullptr;
    for (const auto& p : Paginas) {
        p->ParaCadaBanda([&](TRelatorioBanda& b) {
            if (!achada && b.Nome.compare(nome, Qt::CaseInsensitive) == 0)
                achada = &b;
        });
        if (achada)
            break;
    }
    return achada;
}

// Expects a non-null pointer. A replacement takes over the old entry's position, so the order of
// DataSets() is kept.
void TRelatorio::AdicionarDataSet(TRelatorioDataSet* dataSet)
{
    for (auto*& d : m_dataSets)
        if (d == dataSet || d->Nome().compare(dataSet->Nome(), Qt::CaseInsensitive) == 0) {
            d = dataSet;
            return;
        }
    m_dataSets.push_back(dataSet);
}

// Matches by pointer, not by name; an unknown pointer changes nothing. The list holds raw pointers
// that every name lookup dereferences, so remove a dataset before destroying it.
void TRelatorio::RemoverDataSet(TRelatorioDataSet* dataSet)
{
    std::erase(m_dataSets, dataSet);
}

TRelatorioDataSet* TRelatorio::DataSet(const QString& nome) const
{
    for (auto* d : m_dataSets)
        if (d->Nome().compare(nome, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

void TRelatorio::DefinirVariavel(const QString& nome, const QVariant& valor)
{
    for (auto& [n, v] : m_variaveis)
        if (n.compare(nome, Qt::CaseInsensitive) == 0) {
            v = valor;
            return;
        }
    m_variaveis.emplace_back(nome, valor);
}

bool TRelatorio::TemVariavel(const QString& nome) const
{
    for (const auto& [n, v] : m_variaveis)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVariant TRelatorio::Variavel(const QString& nome) const
{
    for (const auto& [n, v] : m_variaveis)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    return QVariant();
}

QStringList TRelatorio::NomesVariaveis() const
{
    QStringList r;
    for (const auto& [n, v] : m_variaveis)
        r << n;
    return r;
}

void TRelatorio::AdicionarFuncao(const QString& declaracao, const QString& categoria, const QString& descricao)
{
    // Static, so the pattern is compiled once. "function Soma(a, b)" yields "Soma"; a declaration
    // that does not match is stored under its whole trimmed text.
    static const QRegularExpression nome(u"^\\s*function\\s+([A-Za-z_][A-Za-z0-9_]*)"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = nome.match(declaracao);
    m_funcoes.push_back({m.hasMatch() ? m.captured(1) : declaracao.trimmed(), declaracao, categoria, descricao});
}

bool TRelatorio::TemFuncao(const QString& nome) const
{
    for (const TFuncao& f : m_funcoes)
        if (f.Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TRelatorio::Preparar(bool limparAnterior)
{
    if (limparAnterior)
        m_preparado.Limpar();
    // Pages kept from earlier runs must not count as success: with 3 kept pages, the result is
    // true only if the total ends above 3.
    const int antes = m_preparado.Count();
    TRelatorioMotor motor(*this, m_preparado);
    m_motor = &motor;
    // Clears m_motor on every exit, including an exception from Executar. Declared after motor, it
    // is destroyed first, so m_motor never points to a dead engine.
    struct Fim
    {
        TRelatorioMotor*& m;
        ~Fim() { m = nullptr; }
    } fim{m_motor};
    motor.Executar();
    return m_preparado.Count() > antes;
}

int TRelatorio::PaginaAtual() const { return m_motor ? m_motor->PaginaAtual() : 0; }
// Outside a preparation the total is the number of pages already prepared, while the neighbouring
// getters fall back to 0.
int TRelatorio::TotalPaginas() const { return m_motor ? m_motor->TotalPaginas() : m_preparado.Count(); }
int TRelatorio::ColunaAtual() const { return m_motor ? m_motor->ColunaAtual() : 0; }
int TRelatorio::LinhaAtual() const { return m_motor ? m_motor->LinhaAtual() : 0; }
double TRelatorio::CurY() const { return m_motor ? m_motor->CurY() : 0; }

void TRelatorio::setCurY(double y)
{
    if (m_motor)
        m_motor->setCurY(y);
}

void TRelatorio::NovaColuna()
{
    if (m_motor)
        m_motor->NovaColuna();
}

void TRelatorio::NovaPagina()
{
    if (m_motor)
        m_motor->NovaPagina();
}
