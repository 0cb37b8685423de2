#pragma once

#include <QString>

// Folders of the source tree, found at run time: no absolute path is compiled into the tests, so
// their objects are the same in every clone of the tree (and the compiler cache hits across them).
QString PastaFonte();

#ifdef ZINVO_TEST_DATA_FOLDER
// The fixture folder of this test program ("tests/<folder>/data").
inline QString PastaDadosTeste() { return PastaFonte() + u'/' + QStringLiteral(ZINVO_TEST_DATA_FOLDER); }
#endif
