#pragma once

#include "platform/Currency.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// Runs proc with the wait cursor shown (only when a GUI application exists); the cursor is
// restored also when proc raises.
void ExecutarComCursorEspera(const std::function<void()>& proc);

// Runs proc; an exception of class E (or a descendant) is swallowed, any other propagates.
template<class E>
void ExecutarIgnorandoExcecao(const std::function<void()>& proc)
{
    try {
        proc();
    } catch (const E&) {
    }
}

// Full path of the running executable.
QString NomeArquivoModulo();
// v, or the integer 0 when v is null.
QVariant VarNuloParaZero(const QVariant& v);
// Appends the full path of every file matching the path mask ("/dir/*.ini").
void ListarArquivos(const QString& mascara, QStringList& lista);
// A new GUID, 36 lower-case characters without braces.
QString GerarGUID();
// The temporary folder, with a trailing "/".
QString PastaTemporaria();
// Creates a new, empty, uniquely named file "<temp>/<prefixo>XXXXXX.tmp" and returns its path.
// Failure raises Exception "Win32 Error %d: %s" (errno and its text).
QString CriarArquivoTemporario(const QString& prefixo);
// v as text, then as integer; defaultValue when either step fails.
int VarToIntDef(const QVariant& v, int defaultValue);
// x truncated toward zero to two decimals.
Currency TruncarDuasCasas(Currency x);
// parcela = valor / n rounded half away from zero to cents; diferenca = valor - n * parcela (the
// remainder the caller adds to one instalment). n must be positive.
void DividirEmParcelas(int n, Currency& parcela, Currency& diferenca, Currency valor);
// s without "-", "{" and "}".
QString RemoverFormatacaoGUID(const QString& s);
