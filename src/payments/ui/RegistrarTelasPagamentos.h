#pragma once

// The payment screens at start-up, after the finance and registers screens: the person editor's
// cards list and the movement payment form the finance screens open by class name.
void RegistrarTelasPagamentos();
