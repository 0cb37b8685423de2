/*
 * Compiles the memo's text into a model each time the text or the expression switch changes, so
 * expression errors surface in setTexto.
 */
#include "platform/RelatorioMemo.h"

using namespace Qt::StringLiterals;

TRelatorioMemo::TRelatorioMemo() : TRelatorioObjeto(Tipo::Memo), Fonte(u"Arial"_s, 10)
{
    Fonte.setHintingPreference(QFont::PreferNoHinting);
}

void TRelatorioMemo::setTexto(const QString& texto)
{
    m_modelo = TRelatorioTextoModelo::Compilar(texto, m_expressoes);
}

void TRelatorioMemo::setExpressoes(bool v)
{
    m_expressoes = v;
    m_modelo = TRelatorioTextoModelo::Compilar(m_modelo.Texto(), v);
}
