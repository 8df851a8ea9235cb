// The nickname a bot plays under: two syllables and a number, drawn from the bot's own generator.
#pragma once

#include <string>

namespace Engine {
class Random;
}

std::string BotNickname(Engine::Random& random);
