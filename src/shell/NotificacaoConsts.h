#pragma once

// The kind of a user's notification, stored as its number in "tipo".
enum TipoNotificacao : int { tnSuccess = 0, tnError = 1, tnNews = 2 };
