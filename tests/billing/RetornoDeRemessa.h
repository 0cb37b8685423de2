#pragma once

#include <QByteArray>
#include <QList>

// The CNAB 240 return a bank would make of a remittance: segments T and U of each P with the
// given movement, the counts of the lots and of the file mended. A paid title ("06") is paid its
// value on 10/04/2026 and credited on 11/04/2026, by electronic clearing (reason 04).
inline QByteArray RetornoDeRemessa240(const QByteArray& Remessa, const char* Movimento)
{
    const bool pago = QByteArray(Movimento) == "06";
    QByteArray r;
    int registros = 0, linhas = 0;
    for (QByteArray linha : Remessa.split('\n')) {
        linha.chop(1);
        if (linha.size() != 240 || (linha[7] == '3' && linha[13] != 'P'))
            continue;
        if (linha[7] == '0')
            linha[142] = '2';
        if (linha[7] == '1')
            registros = 0;
        if (linha[7] == '3') {
            QByteArray t(240, ' '), u(240, ' ');
            t.replace(0, 8, linha.left(8));
            u.replace(0, 8, linha.left(8));
            t.replace(8, 5, QByteArray::number(++registros).rightJustified(5, '0'));
            u.replace(8, 5, QByteArray::number(++registros).rightJustified(5, '0'));
            t[13] = 'T';
            u[13] = 'U';
            t.replace(15, 2, Movimento);
            u.replace(15, 2, Movimento);
            t.replace(17, 40, linha.mid(17, 40)); // branch, account and bank number
            t.replace(58, 15, linha.mid(62, 15));
            t.replace(73, 8, linha.mid(77, 8));
            t.replace(81, 15, linha.mid(85, 15));
            t.replace(198, 15, QByteArray(15, '0'));
            u.replace(17, 136, QByteArray(136, '0'));
            if (pago) {
                t.replace(213, 2, "04");
                u.replace(77, 15, linha.mid(85, 15));
                u.replace(137, 16, "1004202611042026");
            }
            r += t + "\r\n" + u + "\r\n";
            linhas += 2;
            continue;
        }
        if (linha[7] == '5')
            linha.replace(17, 6, QByteArray::number(registros + 2).rightJustified(6, '0'));
        if (linha[7] == '9')
            linha.replace(23, 6, QByteArray::number(linhas + 1).rightJustified(6, '0'));
        r += linha + "\r\n";
        ++linhas;
    }
    return r;
}
