#include "sim/src/dados/modos.h"

namespace sim {

const std::vector<ModoDef>& modos() {
  static const std::vector<ModoDef> tabela = {
      {"evento", "vale", 5, {"Fendas Vivas", "Living Rifts", "生きた裂け目"},
       {"Regras especiais de combate por tempo limitado, iguais para os dois times.",
        "Limited-time combat rules, equal for both teams.", "期間限定の特別ルール。両チームで同じ条件。"},
       "livre", true},
      {"gelo", "gelo", 3, {"Bastião do Degelo", "Thaw Bastion", "雪解けの砦"},
       {"3v3 em duas rotas de gelo. Proteja o Núcleo.", "3v3 on two ice lanes. Protect the Core.",
        "氷の2レーンで3対3。コアを守ろう。"},
       "livre", true},
      {"captura", "gelo", 3, {"Captura", "Capture", "占領"},
       {"Conquiste três santuários. Disputar interrompe a pontuação.",
        "Claim three shrines. Contesting stops scoring.", "3つの聖域を占領。争奪中は得点停止。"},
       "livre", true},
      {"classica", "vale", 5, {"Clássica", "Classic", "クラシック"},
       {"5 contra 5 no Vale. Três rotas, selva e objetivos.",
        "5v5 in the Vale. Three lanes, jungle and objectives.", "谷で5対5。3レーン、ジャングル、目標。"},
       "livre", true},
      {"ranqueada", "vale", 5, {"Ranqueada", "Ranked", "ランク戦"},
       {"Draft com banimento. Ganhe estrelas e suba de liga.",
        "Draft with bans. Earn stars and climb the leagues.", "BAN付きドラフト。スターを集めてリーグを上がろう。"},
       "draft", true},
      {"alternada", "vale", 5, {"Escolha alternada", "Draft Pick", "ドラフトピック"},
       {"5 contra 5 com banimentos e escolha em turnos. Sem estrelas: treine o draft.",
        "5v5 with bans and turn-based picks. No stars: practice your draft.",
        "BANと交互ピックの5対5。スター変動なしでドラフトを練習。"},
       "draft", true},
      // The rows below are this game's own.
      {"caos", "ruina", 5, {"Caos", "Chaos", "カオス"},
       {"Heróis sorteados na Ruína do Eclipse. Luta sem parar.",
        "Random heroes in the Eclipse Ruin. Nonstop fighting.", "日蝕の廃墟でランダムなヒーロー。休みなく戦う。"},
       "aleatoria", true},
      {"ponte", "ponte", 3, {"Ponte Estelar", "Starbridge", "スターブリッジ"},
       {"3v3 numa rota só sobre o vazio. Lutas rápidas.", "3v3 on a single lane over the void. Fast fights.",
        "虚空の一本道で3対3。素早い戦い。"},
       "livre", true},
      {"ia", "vale", 5, {"Contra a IA", "Versus AI", "AI戦"},
       {"5 contra 5 ao lado de bots, contra bots. Pratique sem pressão.",
        "5v5 alongside bots, against bots. Practice without pressure.", "ボットと組んでボットと5対5。気楽に練習しよう。"},
       "livre", false},
      {"treino", "vale", 5, {"Treino", "Practice", "トレーニング"},
       {"Monte partidas de 1v1 a 5v5 com bots e as suas regras.",
        "Set up 1v1 to 5v5 matches with bots and your own rules.", "ボット相手に1対1から5対5まで自由に設定して練習。"},
       "livre", false},
      {"personalizada", "vale", 5, {"Personalizada", "Custom", "カスタム"},
       {"Crie uma sala, convide amigos e escolha as regras.", "Create a room, invite friends and pick the rules.",
        "ルームを作って友達を招待し、ルールを決めよう。"},
       "livre", false},
  };
  return tabela;
}

const ModoDef& modoPorId(std::string_view id) {
  const auto& t = modos();
  for (const ModoDef& m : t)
    if (m.id == id) return m;
  return t.front();
}

}  // namespace sim
