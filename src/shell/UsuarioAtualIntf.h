#pragma once

// The interface lives with the datasets, which fill the registering user.
#include "data/UsuarioAtualIntf.h"
