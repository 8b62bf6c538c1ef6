"""The fonts the tests give their programs: the reference pictures' sans font wins over what a
user or a package prefers, and a machine without it is named, not compared."""
import os

import pytest

from support import fonts

USER_PREFERS_MONO = """<?xml version="1.0"?>
<fontconfig>
  <alias binding="strong">
    <family>sans-serif</family>
    <prefer><family>Liberation Mono</family></prefer>
  </alias>
</fontconfig>
"""

ONLY_LIBERATION = """<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <cachedir>{cache}</cachedir>
</fontconfig>
"""


@pytest.fixture
def user_prefers_mono(tmp_path):
    """An environment whose user's fontconfig setup puts a monospace font first for sans-serif,
    as a package or a user may."""
    config = tmp_path / "config" / "fontconfig"
    config.mkdir(parents=True)
    (config / "fonts.conf").write_text(USER_PREFERS_MONO)
    env = {k: v for k, v in os.environ.items() if k != "FONTCONFIG_FILE"}
    env.update(HOME=str(tmp_path), XDG_CONFIG_HOME=str(tmp_path / "config"))
    return env


@pytest.mark.parametrize("pinned, family", [(False, "Liberation Mono"),
                                             (True, fonts.SANS_FAMILY)])
def test_the_pin_wins_over_a_users_preference(user_prefers_mono, pinned, family):
    env = fonts.pin(dict(user_prefers_mono)) if pinned else user_prefers_mono
    assert fonts.default_sans(env)[0] == family
    assert (fonts.reference_font_problem(env) is None) == pinned


def test_a_machine_without_the_reference_font_is_named(tmp_path):
    conf = tmp_path / "fonts.conf"
    conf.write_text(ONLY_LIBERATION.format(cache=tmp_path / "cache"))
    env = dict(os.environ, FONTCONFIG_FILE=str(conf))
    family, _ = fonts.default_sans(env)
    problem = fonts.reference_font_problem(env)
    assert family.startswith("Liberation"), family
    assert problem is not None and repr(family) in problem and fonts.SANS_PACKAGE in problem
