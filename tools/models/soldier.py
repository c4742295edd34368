"""The enemy infantry soldier: a skinned low-poly figure with a rifle in the right hand and the clips the
soldier animator plays. Proportions are stocky and the helmet, skin and boots contrast with the olive
uniform so that the figure reads as a person at 100 m through the sight."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402



def build():
    """Builds the rigged soldier with its clips into the current scene; returns the armature."""

    # name, head, tail, parent (metres; the figure stands at the origin and faces -Y)
    BONES = [
        ("hips", (0, 0, 0.98), (0, 0, 1.08), None),
        ("spine", (0, 0, 1.08), (0, 0, 1.25), "hips"),
        ("chest", (0, 0, 1.25), (0, 0, 1.46), "spine"),
        ("neck", (0, 0, 1.46), (0, 0, 1.56), "chest"),
        ("head", (0, 0, 1.56), (0, 0, 1.82), "neck"),
        ("upper_arm.L", (0.20, 0, 1.42), (0.22, 0, 1.14), "chest"),
        ("forearm.L", (0.22, 0, 1.14), (0.23, 0, 0.91), "upper_arm.L"),
        ("hand.L", (0.23, 0, 0.91), (0.23, 0, 0.82), "forearm.L"),
        ("upper_arm.R", (-0.20, 0, 1.42), (-0.22, 0, 1.14), "chest"),
        ("forearm.R", (-0.22, 0, 1.14), (-0.23, 0, 0.91), "upper_arm.R"),
        ("hand.R", (-0.23, 0, 0.91), (-0.23, 0, 0.82), "forearm.R"),
        ("thigh.L", (0.10, 0, 0.96), (0.10, 0, 0.52), "hips"),
        ("shin.L", (0.10, 0, 0.52), (0.10, 0, 0.10), "thigh.L"),
        ("foot.L", (0.10, 0, 0.10), (0.10, -0.14, 0.03), "shin.L"),
        ("thigh.R", (-0.10, 0, 0.96), (-0.10, 0, 0.52), "hips"),
        ("shin.R", (-0.10, 0, 0.52), (-0.10, 0, 0.10), "thigh.R"),
        ("foot.R", (-0.10, 0, 0.10), (-0.10, -0.14, 0.03), "shin.R"),
    ]

    rig = kit.armature("soldier", BONES)
    box, cyl, sph = kit.box, kit.cylinder, kit.sphere
    U, V, H, B, S, K, M, W = ("enemy_uniform", "enemy_vest", "enemy_helmet", "enemy_band", "skin", "boots",
                              "gun_metal", "gun_wood")

    parts = [
        ("hips", box((0, 0, 1.00), (0.34, 0.22, 0.18), U)),
        ("hips", box((0, -0.005, 1.085), (0.35, 0.23, 0.05), K)),                   # belt
        ("spine", box((0, 0, 1.17), (0.33, 0.21, 0.18), U, taper=(1.06, 1.05))),
        ("chest", box((0, 0, 1.34), (0.40, 0.25, 0.26), U, taper=(1.08, 1.0))),
        ("chest", box((0, -0.02, 1.28), (0.38, 0.25, 0.24), V)),                    # vest
        ("chest", box((0, -0.14, 1.25), (0.24, 0.04, 0.10), V)),                    # pouches
        ("chest", box((0, 0.13, 1.32), (0.26, 0.06, 0.22), V)),                     # pack
        ("neck", cyl((0, 0, 1.51), 0.055, 0.10, S, sides=6)),
        ("head", sph((0, -0.01, 1.645), 0.105, S, segments=8, rings=6, scale=(0.95, 1.0, 1.1))),
        ("head", sph((0, 0.0, 1.675), 0.13, H, segments=10, rings=6, hemisphere=True, scale=(1.0, 1.05, 0.85))),
        ("head", cyl((0, 0.0, 1.672), 0.14, 0.02, H, sides=10)),                    # helmet rim
        ("head", cyl((0, 0.0, 1.700), 0.131, 0.03, B, sides=10)),                   # helmet band
        ("head", box((0, -0.095, 1.62), (0.05, 0.03, 0.04), S)),                    # nose
        ("thigh.L", box((0.10, 0, 0.74), (0.15, 0.17, 0.46), U, taper=(1.1, 1.1))),
        ("shin.L", box((0.10, 0, 0.31), (0.12, 0.14, 0.42), U, taper=(1.12, 1.1))),
        ("shin.L", box((0.10, 0, 0.16), (0.13, 0.15, 0.12), K)),                    # boot top
        ("foot.L", box((0.10, -0.04, 0.045), (0.12, 0.26, 0.09), K)),
        ("thigh.R", box((-0.10, 0, 0.74), (0.15, 0.17, 0.46), U, taper=(1.1, 1.1))),
        ("shin.R", box((-0.10, 0, 0.31), (0.12, 0.14, 0.42), U, taper=(1.12, 1.1))),
        ("shin.R", box((-0.10, 0, 0.16), (0.13, 0.15, 0.12), K)),
        ("foot.R", box((-0.10, -0.04, 0.045), (0.12, 0.26, 0.09), K)),
    ]
    for side in (1, -1):
        s = ".L" if side > 0 else ".R"
        parts += [
            ("upper_arm" + s, box((0.215 * side, 0, 1.29), (0.11, 0.12, 0.32), U, taper=(1.1, 1.1))),
            ("upper_arm" + s, box((0.215 * side, 0, 1.30), (0.118, 0.128, 0.05), B if side > 0 else U)),  # armband
            ("forearm" + s, box((0.225 * side, 0, 1.03), (0.09, 0.10, 0.26), U, taper=(1.1, 1.1))),
            ("hand" + s, box((0.23 * side, -0.01, 0.865), (0.07, 0.09, 0.10), S)),
        ]

    # The rifle lies along -Y in the right hand, grip in the fist; the clips tilt the hand to keep it level.
    hx, hz = -0.23, 0.87
    rifle = [
        box((hx, -0.17, hz + 0.03), (0.05, 0.62, 0.07), M),                          # receiver and barrel shroud
        cyl((hx, -0.58, hz + 0.045), 0.012, 0.30, M, sides=6, rotation=(90, 0, 0)),   # barrel
        box((hx, -0.33, hz + 0.00), (0.055, 0.22, 0.06), W),                         # fore-end
        box((hx, 0.24, hz + 0.00), (0.05, 0.24, 0.11), W, rotation=(-8, 0, 0)),      # stock
        box((hx, -0.10, hz - 0.07), (0.035, 0.05, 0.14), M, rotation=(-20, 0, 0)),   # magazine
        box((hx, 0.04, hz - 0.04), (0.035, 0.04, 0.09), W, rotation=(15, 0, 0)),     # grip
        box((hx, -0.05, hz + 0.085), (0.02, 0.06, 0.04), M),                         # rear sight
    ]
    parts += [("hand.R", p) for p in rifle]

    body = kit.skin(parts, rig, "soldier_body")

    # The point bullets leave from, riding the right hand.
    muzzle = kit.empty("muzzle", (hx, -0.74, hz + 0.045))
    muzzle.parent = rig
    muzzle.parent_type = "BONE"
    muzzle.parent_bone = "hand.R"
    muzzle.matrix_world = kit.Matrix.Translation((hx, -0.74, hz + 0.045))

    # ---------------------------------------------------------------------------------------------------
    # Poses (pitch, yaw, roll) relative to the parent. Arms: negative pitch raises an arm forward.

    def hold(frame, aim=False, bob=0.0):
        """The arm keys that carry the rifle: low ready, or shouldered and level when aim is set."""
        if aim:
            return {
                "upper_arm.R": [(frame, (-62 + bob, -8, -28))],
                "forearm.R": [(frame, (-58, 0, 0))],
                "hand.R": [(frame, (120 - bob, 8, 0))],
                "upper_arm.L": [(frame, (-68 + bob, -30, 10))],
                "forearm.L": [(frame, (-40, -10, 0))],
                "hand.L": [(frame, (20, 0, 0))],
            }
        return {
            "upper_arm.R": [(frame, (-22 + bob, 0, -8))],
            "forearm.R": [(frame, (-62, 0, 0))],
            "hand.R": [(frame, (98 - bob, 0, 0))],
            "upper_arm.L": [(frame, (-38 + bob, -22, 8))],
            "forearm.L": [(frame, (-55, -10, 0))],
            "hand.L": [(frame, (15, 0, 0))],
        }


    def merge(*key_sets):
        out = {}
        for ks in key_sets:
            for bone, seq in ks.items():
                out.setdefault(bone, []).extend(seq)
        for seq in out.values():
            seq.sort(key=lambda k: k[0])
        return out


    def still(keys, length):
        """Extends every bone's keys to hold its first pose at frame 1 and its last at `length`."""
        for bone, seq in keys.items():
            if seq[0][0] != 1:
                seq.insert(0, (1, seq[0][1]))
            if seq[-1][0] != length:
                seq.append((length, seq[-1][1]))
        return keys


    def loop_of(poses, length):
        """poses: list of (frame, keys) for frames inside [1, length); the first pose closes the loop."""
        out = merge(*[k for _, k in poses])
        first = {bone: seq[0][1] for bone, seq in out.items()}
        for bone, value in first.items():
            out[bone].append((length, value))
        return out


    def rot(frame, **bones):
        return {name.replace("_L", ".L").replace("_R", ".R"): [(frame, v)] for name, v in bones.items()}


    def hips_at(*frames_moves):
        return {"hips": list(frames_moves)}


    CROUCH_LEGS = dict(thigh_L=(-85, 4, 0), shin_L=(88, 0, 0), foot_L=(-3, 0, 0),
                       thigh_R=(-8, -4, 0), shin_R=(92, 0, 0), foot_R=(-60, 0, 0))
    CROUCH_DROP = (0, 0.02, -0.47)


    def idle(length, breathe=2.0):
        half = length // 2
        return loop_of([(1, merge(hold(1), rot(1, chest=(0, 0, 0), head=(0, 0, 0)))),
                        (half, merge(hold(half, bob=breathe), rot(half, chest=(-breathe, 0, 0), head=(breathe, 0, 0))))],
                       length)


    def gait(length, stride, knee, lean, bob, arms_aim=False, hunch_head=0, arm_bob=4):
        """A walking or running cycle in four keys: left foot forward, right leg passing, right foot forward,
        left leg passing. Legs swing `stride` degrees, the passing shin folds `knee`, the hips dip `bob` at
        each foot fall."""
        frames = [round(1 + i * (length - 1) / 4) for i in range(4)]
        poses = []
        for i, fr in enumerate(frames):
            phase = [1, 0, -1, 0][i]            # +1: left leg forward
            poses.append((fr, merge(
                hold(fr, aim=arms_aim, bob=arm_bob * (1 if i % 2 else -1)),
                rot(fr,
                    thigh_L=(-stride * phase, 0, 0), thigh_R=(stride * phase, 0, 0),
                    shin_L=(knee if i == 3 else 8 + 0.3 * knee * (phase < 0), 0, 0),
                    shin_R=(knee if i == 1 else 8 + 0.3 * knee * (phase > 0), 0, 0),
                    foot_L=(-10 * phase, 0, 0), foot_R=(10 * phase, 0, 0),
                    spine=(lean, 6 * phase, 0), chest=(lean * 0.5, -10 * phase, 0),
                    head=(hunch_head - lean, 4 * phase, 0)),
            )))
        moves = [(fr, (0, 0, -bob if i % 2 == 0 else 0.0)) for i, fr in enumerate(frames)] + [(length, (0, 0, -bob))]
        return loop_of(poses, length), {"hips": moves}


    def recoil_cycle(length, base, kicks):
        """Firing: the shouldered pose with a sharp kick of the arms and chest every length/kicks frames."""
        step = (length - 1) // kicks
        poses = []
        for k in range(kicks):
            f0 = 1 + k * step
            poses.append((f0, merge(hold(f0, aim=True), rot(f0, chest=(base, 0, 0), head=(6, 0, 0)))))
            poses.append((f0 + 2, merge(hold(f0 + 2, aim=True, bob=-9), rot(f0 + 2, chest=(base - 5, 0, 0), head=(4, 0, 0)))))
        return loop_of(poses, length)


    def with_legs(keys, legs, length):
        """Holds `legs` (a rot() pose) for the whole clip."""
        for bone, v in legs.items():
            keys[bone] = [(1, v[0][1]), (length, v[0][1])]
        return keys


    clips = []

    clips.append(("idle_1", 61, idle(61), None))

    clips.append(("idle_2", 91, loop_of([
        (1, merge(hold(1), rot(1, hips=(0, 0, 0), spine=(0, 0, 0), head=(0, 0, 0), thigh_L=(0, 0, 0), thigh_R=(0, 0, 0)))),
        (30, merge(hold(30, bob=2), rot(30, hips=(0, 0, 4), spine=(0, 0, -5), head=(0, 12, -3), thigh_L=(0, 0, -4), thigh_R=(0, 0, -4)))),
        (60, merge(hold(60, bob=1), rot(60, hips=(0, 0, -3), spine=(0, 0, 4), head=(0, -10, 2), thigh_L=(0, 0, 3), thigh_R=(0, 0, 3)))),
    ], 91), hips_at((1, (0, 0, 0)), (30, (-0.03, 0, -0.01)), (60, (0.025, 0, -0.01)), (91, (0, 0, 0)))))

    # Checks the rifle: brings it up across the chest, looks it over, lowers it.
    clips.append(("idle_3", 91, still(merge(
        hold(1), hold(91),
        {"upper_arm.R": [(25, (-40, -20, -10)), (65, (-40, -20, -10))],
         "forearm.R": [(25, (-95, -20, 0)), (65, (-95, -20, 0))],
         "hand.R": [(25, (6, 75, 0)), (45, (12, 68, 20)), (65, (6, 75, 0))],
         "upper_arm.L": [(25, (-45, -25, 10)), (65, (-45, -25, 10))],
         "forearm.L": [(25, (-80, -30, 0)), (65, (-80, -30, 0))]},
        rot(1, head=(0, 0, 0), chest=(0, 0, 0)), rot(25, head=(22, -15, 0), chest=(6, 0, 0)),
        rot(65, head=(20, -10, 0), chest=(6, 0, 0)), rot(91, head=(0, 0, 0), chest=(0, 0, 0))), 91), None))

    walk_keys, walk_moves = gait(31, stride=26, knee=40, lean=4, bob=0.025)
    clips.append(("walk", 31, walk_keys, walk_moves))
    run_keys, run_moves = gait(19, stride=42, knee=85, lean=14, bob=0.05, arm_bob=8)
    clips.append(("run", 19, run_keys, run_moves))
    scared_keys, scared_moves = gait(17, stride=40, knee=80, lean=28, bob=0.04, hunch_head=-10, arm_bob=14)
    # Runs hunched with the rifle pulled in and the free arm over the head.
    scared_keys["upper_arm.L"] = [(1, (-150, -20, 20)), (9, (-140, -20, 25)), (17, (-150, -20, 20))]
    scared_keys["forearm.L"] = [(1, (-70, 0, 0)), (17, (-70, 0, 0))]
    clips.append(("scared_run", 17, scared_keys, scared_moves))

    crouch_legs = rot(1, **CROUCH_LEGS)
    crouch_keys = with_legs(merge(idle(61, breathe=1.5), rot(1, spine=(12, 0, 0)), rot(61, spine=(12, 0, 0))), crouch_legs, 61)
    clips.append(("crouch", 61, crouch_keys, hips_at((1, CROUCH_DROP), (61, CROUCH_DROP))))

    crouch_fire = with_legs(recoil_cycle(31, base=-8, kicks=3), crouch_legs, 31)
    crouch_fire["spine"] = [(1, (10, 0, 0)), (31, (10, 0, 0))]
    clips.append(("crouch_fire", 31, crouch_fire, hips_at((1, CROUCH_DROP), (31, CROUCH_DROP))))

    stand_fire = recoil_cycle(31, base=2, kicks=3)
    stand_fire.update(rot(1, thigh_L=(-12, 0, 0), thigh_R=(8, 0, 0), shin_L=(10, 0, 0)))
    for b in ("thigh.L", "thigh.R", "shin.L"):
        stand_fire[b].append((31, stand_fire[b][0][1]))
    clips.append(("stand_fire", 31, stand_fire, None))

    # Hits: knocked back at the chest, staggers, recovers.
    clips.append(("hit_1", 21, still(merge(
        hold(1), hold(6, bob=25), hold(21),
        rot(1, spine=(0, 0, 0), chest=(0, 0, 0), head=(0, 0, 0)),
        rot(5, spine=(-14, 0, 0), chest=(-12, 8, 0), head=(-18, 0, 0)),
        rot(12, spine=(-6, 0, 0), chest=(-4, 4, 0), head=(-6, 0, 0)),
        rot(21, spine=(0, 0, 0), chest=(0, 0, 0), head=(0, 0, 0))), 21),
        hips_at((1, (0, 0, 0)), (5, (0, 0.06, -0.02)), (21, (0, 0, 0)))))
    clips.append(("hit_2", 23, still(merge(
        hold(1), hold(23),
        {"upper_arm.L": [(6, (-50, -40, 10)), (15, (-50, -40, 10))], "forearm.L": [(6, (-110, -20, 0)), (15, (-110, -20, 0))]},
        rot(1, spine=(0, 0, 0), chest=(0, 0, 0), head=(0, 0, 0), thigh_L=(0, 0, 0)),
        rot(6, spine=(10, -25, 8), chest=(10, -15, 0), head=(14, 10, 0), thigh_L=(-20, 0, 0)),
        rot(15, spine=(8, -15, 4), chest=(6, -8, 0), head=(8, 5, 0), thigh_L=(-10, 0, 0)),
        rot(23, spine=(0, 0, 0), chest=(0, 0, 0), head=(0, 0, 0), thigh_L=(0, 0, 0))), 23),
        hips_at((1, (0, 0, 0)), (6, (0.03, 0.03, -0.05)), (23, (0, 0, 0)))))

    # Reactions: ducks from a near miss; waves the others forward.
    clips.append(("reaction_1", 41, still(merge(
        hold(1), hold(41),
        {"upper_arm.L": [(8, (-120, -40, 30)), (30, (-120, -40, 30))], "forearm.L": [(8, (-100, -20, 0)), (30, (-100, -20, 0))]},
        rot(1, spine=(0, 0, 0), chest=(0, 0, 0), head=(0, 0, 0), thigh_L=(0, 0, 0), thigh_R=(0, 0, 0), shin_L=(0, 0, 0), shin_R=(0, 0, 0)),
        rot(8, spine=(25, 0, 0), chest=(15, 0, 0), head=(20, 0, 0), thigh_L=(-35, 0, 0), thigh_R=(-35, 0, 0), shin_L=(60, 0, 0), shin_R=(60, 0, 0)),
        rot(30, spine=(22, 0, 0), chest=(15, 0, 0), head=(15, 15, 0), thigh_L=(-35, 0, 0), thigh_R=(-35, 0, 0), shin_L=(60, 0, 0), shin_R=(60, 0, 0)),
        rot(41, spine=(0, 0, 0), chest=(0, 0, 0), head=(0, 0, 0), thigh_L=(0, 0, 0), thigh_R=(0, 0, 0), shin_L=(0, 0, 0), shin_R=(0, 0, 0))), 41),
        hips_at((1, (0, 0, 0)), (8, (0, 0.05, -0.16)), (30, (0, 0.05, -0.16)), (41, (0, 0, 0)))))
    clips.append(("reaction_2", 46, still(merge(
        hold(1), hold(46),
        {"upper_arm.L": [(8, (-160, 10, 10)), (16, (-130, 10, 10)), (24, (-160, 10, 10)), (32, (-130, 10, 10)), (38, (-150, 10, 10))],
         "forearm.L": [(8, (-20, 0, 0)), (16, (-50, 0, 0)), (24, (-20, 0, 0)), (32, (-50, 0, 0)), (38, (-20, 0, 0))]},
        rot(1, chest=(0, 0, 0), head=(0, 0, 0)), rot(10, chest=(0, 25, 0), head=(0, 30, 0)),
        rot(36, chest=(0, 25, 0), head=(0, 30, 0)), rot(46, chest=(0, 0, 0), head=(0, 0, 0))), 46), None))

    # Looks left then right over the rifle; and the slower look around of a bored sentry.
    clips.append(("look_here_there", 91, loop_of([
        (1, merge(hold(1), rot(1, chest=(0, 0, 0), head=(0, 0, 0)))),
        (20, merge(hold(20), rot(20, chest=(0, 25, 0), head=(0, 45, 0)))),
        (40, merge(hold(40), rot(40, chest=(0, 25, 0), head=(-5, 50, 0)))),
        (55, merge(hold(55), rot(55, chest=(0, -25, 0), head=(0, -45, 0)))),
        (75, merge(hold(75), rot(75, chest=(0, -25, 0), head=(-5, -50, 0)))),
    ], 91), None))
    clips.append(("idle_look", 121, loop_of([
        (1, merge(hold(1), rot(1, head=(0, 0, 0), spine=(0, 0, 0)))),
        (30, merge(hold(30, bob=2), rot(30, head=(-8, 35, 5), spine=(0, 8, 0)))),
        (60, merge(hold(60), rot(60, head=(12, 10, 0), spine=(0, 0, 0)))),
        (90, merge(hold(90, bob=2), rot(90, head=(-6, -35, -5), spine=(0, -8, 0)))),
    ], 121), None))

    # Deaths end lying on the back and hold there.
    DEAD = dict(hips=(-90, 0, 0), spine=(-4, 0, 0), chest=(0, 0, 0), head=(-20, 25, 0),
                upper_arm_L=(-10, 0, 60), forearm_L=(-20, 0, 0), upper_arm_R=(-20, 0, -70), forearm_R=(-30, 0, 0),
                hand_R=(-22, 59, 0), hand_L=(0, 0, 0), thigh_L=(-15, 10, 0), thigh_R=(-4, -8, 0), shin_L=(25, 0, 0),
                shin_R=(5, 0, 0), foot_L=(20, 0, 0), foot_R=(30, 0, 0))
    DEAD_AT = (0, 0.55, -0.84)
    clips.append(("death", 41, still(merge(
        hold(1), rot(1, hips=(0, 0, 0), spine=(0, 0, 0), head=(0, 0, 0), thigh_L=(0, 0, 0), thigh_R=(0, 0, 0),
                     shin_L=(0, 0, 0), shin_R=(0, 0, 0), foot_L=(0, 0, 0), foot_R=(0, 0, 0), hand_L=(0, 0, 0), chest=(0, 0, 0)),
        rot(10, hips=(-8, 10, 0), spine=(12, 10, 0), head=(25, 0, 0), thigh_L=(-30, 0, 0), shin_L=(70, 0, 0), thigh_R=(-30, 0, 0), shin_R=(70, 0, 0)),
        rot(24, hips=(-60, 5, 0), spine=(-10, 0, 0), head=(-10, 10, 0), thigh_L=(-40, 0, 0), shin_L=(50, 0, 0), thigh_R=(-20, 0, 0), shin_R=(30, 0, 0)),
        rot(34, **DEAD), rot(41, **DEAD)), 41),
        hips_at((1, (0, 0, 0)), (10, (0, 0.05, -0.30)), (24, (0, 0.35, -0.62)), (34, DEAD_AT), (41, DEAD_AT))))

    BLAST_AT = (0.1, 1.6, -0.84)
    clips.append(("blast_death", 41, still(merge(
        hold(1), rot(1, hips=(0, 0, 0), spine=(0, 0, 0), head=(0, 0, 0), thigh_L=(0, 0, 0), thigh_R=(0, 0, 0),
                     shin_L=(0, 0, 0), shin_R=(0, 0, 0), foot_L=(0, 0, 0), foot_R=(0, 0, 0), hand_L=(0, 0, 0), chest=(0, 0, 0)),
        rot(8, hips=(-50, 15, 10), spine=(-15, 0, 0), head=(-30, 0, 0), thigh_L=(-50, 0, 0), shin_L=(60, 0, 0), thigh_R=(-20, 0, 0), shin_R=(40, 0, 0),
            upper_arm_L=(-160, 0, 30), upper_arm_R=(-150, 0, -30)),
        rot(18, hips=(-120, 20, 15), spine=(-10, 0, 0), head=(-20, 0, 0), thigh_L=(-60, 0, 0), shin_L=(40, 0, 0), thigh_R=(-40, 0, 0), shin_R=(30, 0, 0),
            upper_arm_L=(-150, 0, 40), upper_arm_R=(-140, 0, -40)),
        rot(30, **DEAD), rot(41, **DEAD)), 41),
        hips_at((1, (0, 0, 0)), (8, (0.03, 0.6, 0.5)), (18, (0.08, 1.2, 0.3)), (30, BLAST_AT), (41, BLAST_AT))))

    # Hangs in the harness: legs dangle together and sway, hands up on the risers.
    clips.append(("paratrooper_fall", 61, loop_of([
        (1, rot(1, thigh_L=(-15, 0, 3), thigh_R=(-5, 0, -3), shin_L=(25, 0, 0), shin_R=(15, 0, 0), foot_L=(25, 0, 0), foot_R=(30, 0, 0),
                upper_arm_L=(-20, 0, 150), forearm_L=(0, 0, 20), upper_arm_R=(-20, 0, -150), forearm_R=(0, 0, -20),
                hand_R=(0, 0, 0), head=(-5, 0, 0), hips=(0, 0, 0))),
        (31, rot(31, thigh_L=(-5, 0, 3), thigh_R=(-15, 0, -3), shin_L=(15, 0, 0), shin_R=(25, 0, 0), foot_L=(30, 0, 0), foot_R=(25, 0, 0),
                 upper_arm_L=(-15, 0, 148), forearm_L=(0, 0, 20), upper_arm_R=(-15, 0, -148), forearm_R=(0, 0, -20),
                 hand_R=(0, 0, 0), head=(5, 10, 0), hips=(4, 0, 3))),
    ], 61), None))

    for name, length, keys, moves in clips:
        kit.clip(rig, name, length, keys, moves)

    return rig


if __name__ == "__main__":
    kit.reset()
    build()
    kit.export(kit.out_path("soldier.glb"), animations=True)
