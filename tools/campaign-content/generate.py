#!/usr/bin/env python3
"""Writes the game's balance and campaign into content/game/.

The numbers live in the tables at the top of this file; run it again after changing them:
    python3 tools/campaign-content/generate.py
The output is plain JSON that the server reads at start; it is committed with the tree.
"""
import json
import os
import random
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "content", "game"))
if len(sys.argv) > 1:  # another output folder, for trying numbers with campaign-check --content
    ROOT = sys.argv[1]

# --- characters -------------------------------------------------------------------------
# kind: 0 Pawn 1 Artillery 2 Car 3 Horse 4 Premier 5 Sergeant 6 General 7 DefenseTower 8 AttackTower
# attackIndex cells: n -> (n div 5 - 2 across the lanes, n mod 5 - 2 towards the enemies)
KINDS = {
    0: dict(pattern=[13], single=True, speed=1.0, hp=420, attack=34, interval=0),
    1: dict(pattern=[7, 12, 17], single=False, speed=0.6, hp=300, attack=58, interval=1),
    2: dict(pattern=[13, 14], single=True, speed=0.8, hp=360, attack=46, interval=0),
    3: dict(pattern=[9, 14, 19], single=False, speed=0.9, hp=380, attack=40, interval=0),
    4: dict(pattern=[4, 24, 14], single=False, speed=0.7, hp=400, attack=44, interval=0),
    5: dict(pattern=[8, 13, 18], single=False, speed=0.9, hp=440, attack=36, interval=0),
    6: dict(pattern=[7, 13, 17], single=False, speed=0.8, hp=560, attack=52, interval=0),
    7: dict(pattern=[], single=True, speed=0.0, hp=1600, attack=0, interval=0),
    8: dict(pattern=[13, 14], single=True, speed=0.7, hp=700, attack=40, interval=0),
}
KIND_NAMES = ["Pawn", "Artillery", "Car", "Horse", "Premier", "Sergeant", "General",
              "DefenseTower", "AttackTower"]
ATTRIBUTE_NAMES = ["None", "Water", "Fire", "Thunder"]
# (kind, element, star)
CATALOGUE = [
    (0, 0, 1), (0, 1, 2), (0, 2, 3),
    (1, 2, 2), (1, 3, 3), (1, 1, 4),
    (2, 0, 2), (2, 1, 3), (2, 3, 5),
    (3, 2, 2), (3, 3, 4),
    (4, 1, 2), (4, 0, 3),
    (5, 0, 2), (5, 2, 3),
    (6, 3, 3), (6, 2, 5),
    (7, 0, 1), (8, 2, 2),
]
UPGRADE_COST = [5, 10, 15, 20, 30, 40, 55, 70, 90, 0]  # leaving level L costs entry L-1
STAR_FACTOR = {1: 1.0, 2: 1.1, 3: 1.22, 4: 1.36, 5: 1.52}


def character_id(kind, element, star):
    if kind >= 7:
        return KIND_NAMES[kind]
    return "%s%s%d" % (KIND_NAMES[kind], ATTRIBUTE_NAMES[element], star)


def make_character(kind, element, star):
    k = KINDS[kind]
    f = STAR_FACTOR[star]
    return {
        "id": character_id(kind, element, star),
        "chessType": kind,
        "star": star,
        "speedMax": k["speed"],
        "openChess": 3,
        "chessAttribute": element,
        "attackDizzyTime": 1.0 if element == 3 else 0.0,
        "attackSpeedTime": 2.0 if element == 1 else 0.0,
        "attackSpeedPercentage": 0.5 if element == 1 else 1.0,
        "attackHurtTime": 3.0 if element == 2 else 0.0,
        "attackHurtPercentage": 0.02 if element == 2 else 0.0,
        "dizzyProbability": 0.1 + 0.05 * star if element == 3 else 0.0,
        "speedProbability": 0.2 + 0.05 * star if element == 1 else 0.0,
        "hurtProbability": 0.2 + 0.05 * star if element == 2 else 0.0,
        "attackIndex": k["pattern"],
        "canAccumulate": kind == 6,
        "singleAttack": k["single"],
        "bombInterval": k["interval"],
        "canUpgrade": kind <= 6,
        "hpMax": [round(k["hp"] * f * (1 + 0.12 * (lv - 1))) for lv in range(1, 11)],
        "attackMax": [round(k["attack"] * f * (1 + 0.15 * (lv - 1))) for lv in range(1, 11)],
        "upgradeCount": UPGRADE_COST if kind <= 6 else [0] * 10,
        "level": 1,
        "externalPath": "",
    }


CHARACTERS = [make_character(*c) for c in CATALOGUE]
STARTING_TEAM = ["GeneralThunder3", "CarNone2", "HorseFire2", "ArtilleryFire2", "PremierWater2",
                 "SergeantNone2", "PawnNone1", "PawnWater2", "DefenseTower"]

# --- skills and formations --------------------------------------------------------------
# type: (sp cooldown, value per level, time per level)
SKILL_TYPES = {
    1: (8, [0.6, 0.7, 0.8], [0, 0, 0]),          # AddHpPercentage
    2: (45, [0, 0, 0], [3, 4, 5]),               # AllInvincible
    3: (35, [0.2, 0.3, 0.4], [8, 9, 10]),        # AllAttackUpSkill
    4: (35, [0.3, 0.45, 0.6], [8, 9, 10]),       # AllSpeedUpSkill
    5: (40, [0, 0, 0], [2, 2.5, 3]),             # AllDizzySkill
    6: (35, [0.5, 0.4, 0.3], [6, 7, 8]),         # AllSpeedDownSkill
    7: (45, [200, 320, 480], [0, 0, 0]),         # AllAttackSkill
}
SKILLS = []
for t, (sp, values, times) in SKILL_TYPES.items():
    for lv in range(1, 4):
        SKILLS.append({"id": "Skill%d_%03d" % (t, lv), "sp": float(sp - 3 * (lv - 1)),
                       "value": float(values[lv - 1]), "time": float(times[lv - 1]),
                       "skillType": t})

# type: (primary kind, [(kind, chessIndex)], value per level)
FORMATION_TYPES = {
    1: (4, [(5, 7), (5, 17)], [0.15, 0.2, 0.25]),   # AttackDownFormation
    2: (6, [(5, 11), (0, 13)], [0.15, 0.2, 0.3]),   # AddHpFormation
    3: (2, [(3, 7), (3, 17)], [0.15, 0.2, 0.3]),    # AddAttackFormation
    4: (3, [(0, 13), (0, 11)], [0.1, 0.15, 0.2]),   # CriticalFormation
    5: (1, [(2, 11)], [1.5, 1.75, 2.0]),            # FireFormation
    6: (6, [(2, 7), (1, 17)], [1.0, 1.5, 2.0]),     # ThunderFormation
}
FORMATIONS = []
for t, (primary, secondary, values) in FORMATION_TYPES.items():
    for lv in range(1, 4):
        FORMATIONS.append({
            "id": "Formation%d_%03d" % (t, lv),
            "formationType": t,
            "primary": {"chessType": primary, "chessIndex": 12, "realIndex": 12},
            "secondary": [{"chessType": k, "chessIndex": i, "realIndex": i} for k, i in secondary],
            "function": {"time": 0.0, "value": float(values[lv - 1])},
        })

# --- enemies ----------------------------------------------------------------------------
# id: (hp, attack, speed, element, bombDamage)
ENEMIES = {
    "Enemy001": (140, 18, 0.45, 0, 0.0), "Enemy002": (170, 20, 0.42, 1, 0.0),
    "Enemy003": (200, 24, 0.40, 2, 0.0), "Enemy004": (230, 26, 0.50, 3, 0.0),
    "Enemy005": (180, 22, 0.60, 0, 0.15), "Enemy006": (320, 30, 0.36, 1, 0.0),
    "Enemy007": (260, 34, 0.48, 2, 0.2), "Enemy008": (380, 32, 0.38, 3, 0.0),
    "Enemy009": (300, 38, 0.55, 1, 0.2), "Enemy010": (460, 40, 0.34, 2, 0.0),
    "Enemy011": (420, 44, 0.46, 3, 0.25), "Enemy012": (560, 48, 0.32, 0, 0.0),
}
BOSSES = {"Boss%d" % i: (2000 + 300 * (i - 1), 55 + 6 * (i - 1), 0.26, i % 4, 0.25)
          for i in range(1, 11)}


# Strength of every enemy against the team: tuned with tools/campaign-check so that a level
# is won by a player who plays (cards, formation, skill, charge, recalls, taps) and lost by
# one who does nothing.
ENEMY_HP_FACTOR = float(os.environ.get("GG_ENEMY_HP_FACTOR", "1.6"))
ENEMY_ATTACK_FACTOR = float(os.environ.get("GG_ENEMY_ATTACK_FACTOR", "1.0"))
# Growth per chapter of the common enemies' hit points and attack.
ENEMY_HP_GROWTH = float(os.environ.get("GG_ENEMY_HP_GROWTH", "0.16"))
ENEMY_ATTACK_GROWTH = float(os.environ.get("GG_ENEMY_ATTACK_GROWTH", "0.12"))
BOSS_HP_FACTOR = float(os.environ.get("GG_BOSS_HP_FACTOR", "1.0"))


# Each level's enemies against the chapter's (hit points, attack), found by tune.py with
# campaign-check over seeds 1..16: a grid around the previous pair, keeping the pair with the
# most idle battles lost plus played battles won (ties: the pair whose grid neighbours do
# best); then the hit points were scaled per chapter (x0.9, x1.2, x1.1, x1.05 for chapters
# 2..5) so that the common enemies' hit points rise from chapter to chapter, and the attack
# alone searched again (tune.py --attack-only: the middle of the run of attack steps that
# part every seed). GG_LEVEL_HP / GG_LEVEL_ATTACK (JSON objects by level id) replace them for
# a trial.
LEVEL_HP = {
    "1-1": 3.349,
    "1-2": 2.856,
    "1-3": 2.645,
    "1-4": 1.75,
    "2-1": 2.666,
    "2-2": 2.422,
    "2-3": 2.07,
    "2-4": 1.666,
    "3-1": 2.34,
    "3-2": 2.822,
    "3-3": 1.62,
    "3-4": 1.35,
    "4-1": 1.1,
    "4-2": 1.771,
    "4-3": 1.983,
    "4-4": 1.386,
    "5-1": 1.456,
    "5-2": 1.714,
    "5-3": 1.282,
    "5-4": 0.704,
}
LEVEL_ATTACK = {
    "1-1": 22.5,
    "1-2": 10.125,
    "1-3": 11.695,
    "1-4": 7.2,
    "2-1": 12.758,
    "2-2": 9.504,
    "2-3": 6.6,
    "2-4": 4.8,
    "3-1": 6.5,
    "3-2": 7.02,
    "3-3": 11.375,
    "3-4": 3.9,
    "4-1": 7.501,
    "4-2": 4.8,
    "4-3": 4.686,
    "4-4": 2.0,
    "5-1": 6.376,
    "5-2": 3.059,
    "5-3": 4.08,
    "5-4": 4.59,
}
if os.environ.get("GG_LEVEL_HP"):
    LEVEL_HP = json.loads(os.environ["GG_LEVEL_HP"])
if os.environ.get("GG_LEVEL_ATTACK"):
    LEVEL_ATTACK = json.loads(os.environ["GG_LEVEL_ATTACK"])


def enemy_record(eid, stats, chapter, level_factor=1.0, attack_factor=1.0):
    hp, attack, speed, element, bomb = stats
    hp = hp * ENEMY_HP_FACTOR * level_factor
    attack = attack * ENEMY_ATTACK_FACTOR * attack_factor
    if eid.startswith("Boss"):  # a boss's own number already makes it stronger
        return {"id": eid, "hpMax": round(hp * BOSS_HP_FACTOR * (1 + 0.08 * (chapter - 1))),
                "attackMax": round(attack * (1 + 0.06 * (chapter - 1))),
                "speedMax": speed, "chessAttribute": element, "bombDamage": bomb}
    # Each chapter's enemies grow a little faster than a team that spends its upgrade points.
    return {"id": eid, "hpMax": round(hp * (1 + ENEMY_HP_GROWTH * (chapter - 1))),
            "attackMax": round(attack * (1 + ENEMY_ATTACK_GROWTH * (chapter - 1))),
            "speedMax": round(speed * (1 + 0.03 * (chapter - 1)), 3),
            "chessAttribute": element, "bombDamage": bomb}


# --- campaign ---------------------------------------------------------------------------
CHAPTERS = [
    ("青草原", "The Green Meadow", "Meadow"),
    ("迷霧森林", "The Misty Forest", "Forest"),
    ("熔岩峽谷", "The Lava Canyon", "Canyon"),
    ("雷鳴高原", "The Thunder Plateau", "Plateau"),
    ("寶石聖殿", "The Gem Sanctum", "Sanctum"),
]
STORY = [
    [("寶石的光芒引來了野獸，守住三顆寶石！", "The gems' light draws the wild ones near. Guard all three gems!"),
     ("牠們從草原的另一頭走來了。", "They are coming from the far side of the meadow.")],
    [("霧裡傳來腳步聲，小心埋伏。", "Footsteps in the fog. Beware of ambushes."),
     ("用水屬性的攻擊讓牠們慢下來。", "Water attacks will slow them down.")],
    [("峽谷的熱風中，敵人變得更兇猛了。", "In the canyon's hot wind the enemies grow fiercer."),
     ("別讓帶著炸彈的傢伙靠近我們的棋子！", "Keep the bomb carriers away from our pieces!")],
    [("雷聲隆隆，高原上的首領醒來了。", "Thunder rolls. The plateau's chieftain has awoken."),
     ("排好陣形，迎接更強的攻勢。", "Take up a formation and meet the stronger assault.")],
    [("聖殿就在眼前，這是最後的防線。", "The sanctum lies ahead: this is the last line."),
     ("所有的首領都為了寶石而來。", "Every chieftain has come for the gems.")],
]
SPEAKERS = [("將軍", "General", "Figure/General"), ("小兵", "Pawn", "Figure/Pawn")]


def story_lines(chapter, stage):
    lines = []
    chosen = STORY[chapter - 1] if stage in (1, 4) else STORY[chapter - 1][:1]
    for i, (tw, en) in enumerate(chosen):
        left = SPEAKERS[i % 2]
        lines.append({
            "background": "Avg/Background/" + CHAPTERS[chapter - 1][2],
            "figure": "", "left_Img": left[2], "right_Img": "",
            "left_Name_TW": left[0], "right_Name_TW": "", "left_Name_EN": left[1],
            "right_Name_EN": "",
            "script_TW": tw + ("（第%d關）" % stage if i == 0 else ""),
            "script_EN": en + (" (Stage %d)" % stage if i == 0 else ""),
        })
    return lines


def waves(chapter, stage, rng):
    length = 40 + 4 * stage  # seconds; the spawners read seconds 0..59
    pool = ["Enemy%03d" % i for i in range(1, min(12, 2 + 2 * chapter) + 1)]
    rows = []
    gap = max(3, 5 - (chapter + min(stage, 3)) // 4)
    second = 2
    while second <= length - 8:
        row = {"second": second, "row1": "", "row2": "", "row3": ""}
        # Boss stages are no denser than the stage before them: the boss is their peak.
        count = 1 + (1 if rng.random() < 0.1 * (chapter + min(stage, 3) - 1) else 0)
        for lane in rng.sample(["row1", "row2", "row3"], min(3, count)):
            row[lane] = rng.choice(pool[-4:] if rng.random() < 0.5 else pool)
        rows.append(row)
        second += gap
    bosses = []
    if stage == 4:
        boss = "Boss%d" % min(2 * chapter - 1, 8)
        bosses.append(boss)
        at = length - 26
        # The boss walks its lane alone: no other enemy on lane 2 close to its entry.
        for r in rows:
            if abs(r["second"] - at) <= 8:
                r["row2"] = ""
        rows = [r for r in rows if r["row1"] or r["row2"] or r["row3"]]
        rows.append({"second": at, "row1": "", "row2": boss, "row3": ""})
        rows.sort(key=lambda r: r["second"])
    rows.append({"second": length, "row1": "", "row2": "", "row3": ""})
    used = sorted({r[k] for r in rows for k in ("row1", "row2", "row3") if r[k]})
    return rows, used


def extra_reward(chapter, stage):
    # Kinds chosen so that no campaign reward repeats a starting or welcome item.
    if stage == 2:
        t = chapter % 7 + 1
        return {"type": "Skill", "skillType": str(t), "itemLevel": min(3, 1 + (chapter - 1) // 2)}
    if stage == 4:
        t = [1, 3, 4, 5, 6][(chapter - 1) % 5]
        return {"type": "BattleFormat", "formationType": t, "itemLevel": min(3, 1 + chapter // 3)}
    return {"type": "Diamond", "amount": 10 * chapter + 10 * (stage - 1)}


def news_picture(width=120, height=80):
    """A small PNG in Base64 for a news item: a golden gem on a night-blue ground."""
    import base64
    import struct
    import zlib
    rows = bytearray()
    cx, cy = width / 2, height / 2
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            dx, dy = abs(x + 0.5 - cx) / (height * 0.42), abs(y + 0.5 - cy) / (height * 0.42)
            if dx + dy <= 1.0:  # the gem: a diamond shape, lighter at its top
                shade = 1.0 - 0.35 * (y / height)
                rows += bytes((int(250 * shade), int(200 * shade), int(60 * shade)))
            else:
                rows += bytes((27, 38, 79 + int(40 * y / height)))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    return base64.b64encode(png).decode("ascii")


def write(name, data):
    path = os.path.join(ROOT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    rng = random.Random(20261223)
    write("characters.json", {"characters": CHARACTERS, "startingTeam": STARTING_TEAM})
    write("skills.json", {"skills": SKILLS, "startingSkill": "Skill1_001"})
    write("formations.json", {"formations": FORMATIONS, "startingFormation": "Formation2_001"})
    all_enemies = dict(ENEMIES, **BOSSES)
    for c in range(1, len(CHAPTERS) + 1):
        for s in range(1, 5):
            rows, used = waves(c, s, rng)
            level = {
                "checkPointRoot": {
                    "checkPoint": rows, "allEnemyIds": used, "avg": story_lines(c, s),
                    "checkPointNameTW": "%s %d-%d" % (CHAPTERS[c - 1][0], c, s),
                    "checkPointNameEN": "%s %d-%d" % (CHAPTERS[c - 1][1], c, s),
                    "audioPath": "Story" + CHAPTERS[c - 1][2], "mapName": CHAPTERS[c - 1][2],
                },
                "enemyDataRoot": [enemy_record(e, all_enemies[e], c,
                                               LEVEL_HP.get("%d-%d" % (c, s), 1.0),
                                               LEVEL_ATTACK.get("%d-%d" % (c, s), 1.0))
                                  for e in used],
                "mapName": CHAPTERS[c - 1][2],
                "battleType": 1,
                "reward": {"coin": 100 + 50 * (c - 1) + 20 * (s - 1),
                           "replayCoin": (100 + 50 * (c - 1) + 20 * (s - 1)) * 2 // 5,
                           "upgradePoints": 2 + c, "extra": extra_reward(c, s)},
            }
            write("levels/%d-%d.json" % (c, s), level)
    tutorial_rows = [{"second": 3, "row1": "", "row2": "Enemy001", "row3": ""},
                     {"second": 9, "row1": "Enemy001", "row2": "", "row3": ""},
                     {"second": 15, "row1": "", "row2": "", "row3": "Enemy002"},
                     {"second": 30, "row1": "", "row2": "", "row3": ""}]
    write("levels/0.json", {
        "checkPointRoot": {
            "checkPoint": tutorial_rows, "allEnemyIds": ["Enemy001", "Enemy002"],
            "avg": [{"background": "Avg/Background/Meadow", "figure": "", "left_Img": "Figure/General",
                     "right_Img": "", "left_Name_TW": "將軍", "right_Name_TW": "",
                     "left_Name_EN": "General", "right_Name_EN": "",
                     "script_TW": "歡迎來到寶石守衛！跟著指示，學會怎麼佈陣。",
                     "script_EN": "Welcome to Gem Guard! Follow the guide and learn to set up your pieces."}],
            "checkPointNameTW": "教學", "checkPointNameEN": "Tutorial", "audioPath": "StoryMeadow",
            "mapName": "Meadow"},
        "enemyDataRoot": [enemy_record(e, ENEMIES[e], 1) for e in ("Enemy001", "Enemy002")],
        "mapName": "Meadow", "battleType": 0,
        "reward": {"coin": 0, "replayCoin": 0, "upgradePoints": 0, "extra": {}}})
    write("levels/Rank.json", {
        "checkPointRoot": {
            "checkPoint": [{"second": 59, "row1": "", "row2": "", "row3": ""}],
            "allEnemyIds": sorted(all_enemies), "avg": [],
            "checkPointNameTW": "排位賽", "checkPointNameEN": "Ranked Battle", "audioPath": "",
            "mapName": "Sanctum"},
        "enemyDataRoot": [enemy_record(e, ENEMIES[e], 2) for e in sorted(ENEMIES)] +
                         [enemy_record(b, BOSSES[b], 2) for b in sorted(BOSSES, key=lambda x: int(x[4:]))],
        "mapName": "Sanctum", "battleType": 2,
        "reward": {"coin": 0, "replayCoin": 0, "upgradePoints": 0, "extra": {}}})

    write("campaign.json", {"chapters": len(CHAPTERS), "stagesPerChapter": 4,
                            "tutorialLevel": "0", "rankLevel": "Rank"})
    write("player-levels.json", {"levelData": [
        {"checkpoint": c, "experience": 4 * c,
         "reward": ({"type": "Diamond", "amount": 50 * c} if c % 2 else
                    {"type": "Skill", "skillType": "5" if c == 2 else "1", "itemLevel": 1 if c == 2 else 2})}
        for c in range(1, len(CHAPTERS) + 1)]})

    def weight(entry):
        star = entry["star"]
        return {1: 40, 2: 30, 3: 12, 4: 4, 5: 1}[star]
    drawable = [c for c in CHARACTERS if c["chessType"] <= 8]
    write("lottery.json", {
        "coin": {"price": 300, "plusCount": 10,
                 "entries": [{"id": c["id"], "weight": weight(c)} for c in drawable if c["star"] <= 3]},
        "diamond": {"price": 30, "plusCount": 10,
                    "entries": [{"id": c["id"], "weight": {2: 20, 3: 30, 4: 12, 5: 5}.get(c["star"], 0)}
                                for c in drawable if c["star"] >= 2]},
        # Upgrade points given for a drawn character the player already owns, by star grade.
        "duplicatePoints": {"1": 3, "2": 5, "3": 8, "4": 15, "5": 30}})

    write("news.json", {"News": [
        {"Timestamp": "2026-12-01T00:00:00Z", "NewsId": "news-2026-12-welcome",
         "Title": "Welcome",
         "Body": {"titleTW": "歡迎來到寶石守衛", "titleEN": "Welcome to Gem Guard",
                  "descriptionTW": "感謝你守護寶石！這是給新守衛的見面禮。",
                  "descriptionEN": "Thank you for guarding the gems! Here is a gift for new guards.",
                  "startTime": "2026-12-01", "endTime": "2027-12-31",
                  "reward": {"type": "Coin", "amount": 500}, "imgString": ""}},
        {"Timestamp": "2026-12-20T00:00:00Z", "NewsId": "news-2026-12-winter",
         "Title": "Winter festival",
         "Body": {"titleTW": "冬季慶典", "titleEN": "Winter festival",
                  "descriptionTW": "冬季慶典期間登入即可領取鑽石。",
                  "descriptionEN": "Sign in during the winter festival and take some diamonds.",
                  "startTime": "2026-12-20", "endTime": "2027-01-10",
                  "reward": {"type": "Diamond", "amount": 50}, "imgString": ""}},
        {"Timestamp": "2026-12-22T00:00:00Z", "NewsId": "news-2026-12-ranked",
         "Title": "Ranked battles",
         "Body": {"titleTW": "排位賽開放", "titleEN": "Ranked battles are open",
                  "descriptionTW": "挑戰無盡的敵人，登上排行榜！",
                  "descriptionEN": "Face endless enemies and climb the leaderboard!",
                  "startTime": "2026-12-22", "endTime": "", "reward": {"type": ""},
                  "imgString": news_picture()}}]})
    write("mailbox.json", {"welcome": [
        {"type": "Coin", "amount": 1000},
        {"type": "Diamond", "amount": 30},
        {"type": "Chess", "catalogueId": "HorseThunder4"},
        {"type": "Skill", "catalogueId": "Skill7_001"},
        {"type": "BattleFormat", "catalogueId": "Formation6_001"}]})
    write("ads.json", {"AdsTypeIOS": "arvex", "AdsTypeAndroid": "google"})
    write("titledata.json", {"GameVersion": "5", "MinimumVersion": "5"})


if __name__ == "__main__":
    main()
