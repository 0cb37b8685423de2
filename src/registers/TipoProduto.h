#pragma once

// What a new product becomes when it is created from the products list.
enum TTipoProduto { tpOperacaoPropria, tpOutros };
