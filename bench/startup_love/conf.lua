function love.conf(t)
  t.window.width = 800
  t.window.height = 480
  t.window.vsync = 0
  -- The runner's start-up opens only SDL's silent audio driver here (SDL_AUDIODRIVER=dummy), which
  -- plays nothing: leave LÖVE's audio off too.
  t.modules.audio = false
  t.modules.sound = false
end
