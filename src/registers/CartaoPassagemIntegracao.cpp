/*
 * Keeps the ticket-card formats in one shared list, searched from the start by exact name.
 * Registrar refuses a name already present, so Obter has at most one match.
 */
#include "registers/CartaoPassagemIntegracao.h"

#include "platform/Exception.h"

using namespace Qt::StringLiterals;

void TCartaoPassagemIntegracao::Registrar(std::unique_ptr<TCartaoPassagem> CartaoPassagem)
{
    Q_ASSERT(CartaoPassagem);
    if (Registrado(CartaoPassagem->Nome()))
        throw Exception(u"Classe já registrada: "_s + CartaoPassagem->Nome());
    // Each format is a separate heap object, so a reference from Obter stays valid while the list
    // grows.
    FItens.push_back(std::move(CartaoPassagem));
}

TCartaoPassagem& TCartaoPassagemIntegracao::Obter(const QString& Nome) const
{
    for (const auto& item : FItens)
        if (item->Nome() == Nome)
            return *item;
    throw Exception(u"Cartão passagem não registrado %1"_s.arg(Nome));
}

bool TCartaoPassagemIntegracao::Registrado(const QString& Nome) const
{
    for (const auto& item : FItens)
        if (item->Nome() == Nome)
            return true;
    return false;
}

void TCartaoPassagemIntegracao::PreencherLista(QStringList& Lista) const
{
    for (const auto& item : FItens)
        Lista << item->Nome();
}

void TCartaoPassagemIntegracao::RegistrarFormatosPadrao()
{
    TCartaoPassagemIntegracao& registro = Instance();
    // Registrar would raise on a repeated name; the test lets this run again and keeps formats
    // registered earlier.
    for (const QString& nome : {u"CPB"_s, u"CTA"_s, u"EBTA"_s, u"Cielo"_s})
        if (!registro.Registrado(nome))
            registro.Registrar(std::make_unique<TCartaoPassagem>(nome));
}
